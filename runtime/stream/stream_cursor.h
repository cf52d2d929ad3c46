// A run of write statements on one output stream, with the stream's cursor
// and the outcome of its checks held apart from the record, in registers.
//
// The record is seen from outside the statements only where the stream
// calls the system, at a write-out or a flush (a keyboard break or a device
// error can end the program there), and at the termination after a failed
// check, whose error one of those calls stored. So an item that fits what
// is left of the buffer without filling it, on a stream that takes items
// and flushes nothing at a statement's end, goes straight in, with no field
// of the record read or written. Every other item, and every statement end
// that has work to do, goes through the record's own operation, with the
// record brought up to date first and read back after. The bytes, the
// moments of the write-outs and the codes stored are those of the record's
// operations.
//
// While a cursor is in use, its stream takes no other operation; its
// `hand_back` comes before the next (the close).
#pragma once

#include "runtime/stream/built_for_size.h"
#include "runtime/stream/format_decimal.h"
#include "runtime/stream/text_stream.h"

#include <cstdint>
#include <cstring>

namespace runtime {

// A build for size takes every item through the record: there the straight
// way is not worth its bytes.
inline constexpr bool items_go_straight = !built_for_size;

class StreamCursor {
public:
    // Takes the cursor from an output stream's record.
    explicit StreamCursor(TextStream& stream) : stream_(stream) { take(); }

    void write_integer(std::int32_t value, std::int16_t width) {
        const auto magnitude = static_cast<std::uint32_t>(value);
        if (items_go_straight && width <= 1) {
            // One to three digits most of the time; a negative value, whose
            // magnitude here is above 999, takes the record's way.
            if (magnitude < 10U) {
                if (pos_ + 1 < straight_end_) [[likely]] {
                    buffer_[pos_] = static_cast<std::uint8_t>('0' + magnitude);
                    pos_ += 1;
                    return;
                }
            } else if (magnitude < 100U) {
                if (pos_ + 2 < straight_end_) [[likely]] {
                    const std::uint32_t pair = magnitude * 2U;
                    std::memcpy(buffer_ + pos_, &digit_pairs[pair], 2);
                    pos_ += 2;
                    return;
                }
            } else if (magnitude < 1000U) {
                // Three digits: the weights of the larger bounds.
                if (pos_ + 3 < straight_end_) [[likely]] {
                    const std::uint32_t hundreds = magnitude / 100U;
                    const std::uint32_t pair = (magnitude - hundreds * 100U) * 2U;
                    buffer_[pos_] = static_cast<std::uint8_t>('0' + hundreds);
                    std::memcpy(buffer_ + pos_ + 1, &digit_pairs[pair], 2);
                    pos_ += 3;
                    return;
                }
            } else if (value > 0) {
                const std::uint16_t length = digit_count(magnitude);
                if (pos_ + length < straight_end_) [[likely]] {
                    store_digits(buffer_ + pos_, magnitude, length);
                    pos_ += length;
                    return;
                }
            }
        }
        through([&] { runtime::write_integer(stream_, value, width); });
    }

    void write_char(char ch, std::int16_t width) {
        if (items_go_straight && width <= 1 && pos_ + 1 < straight_end_) [[likely]] {
            buffer_[pos_] = static_cast<std::uint8_t>(ch);
            ++pos_;
            return;
        }
        through([&] { runtime::write_char(stream_, ch, width); });
    }

    // A stream that takes items straight in has nothing to flush.
    void end_statement() {
        if (straight_end_ == 0) [[unlikely]] {
            through([&] { runtime::end_statement(stream_); });
        }
    }

    void end_line() {
        if (items_go_straight && pos_ + 2 < straight_end_) [[likely]] {
            buffer_[pos_] = 13;
            buffer_[pos_ + 1] = 10;
            pos_ += 2;
            return;
        }
        through([&] { runtime::end_line(stream_); });
    }

    // Brings the record up to date, before each of its own operations and
    // at the end of the run, when they take over.
    void hand_back() {
        if (items_go_straight) {
            stream_.buffer_pos = static_cast<std::uint16_t>(pos_);
        }
    }

private:
    // Reads the record back: an item may go straight in below
    // `straight_end_`, which is 0 while the stream takes no items or
    // flushes at every statement's end.
    void take() {
        if (!items_go_straight) {
            return;
        }
        pos_ = stream_.buffer_pos;
        buffer_ = stream_.buffer;
        const bool straight = takes_items(stream_) && stream_.flush_func == nullptr;
        straight_end_ = straight ? stream_.buffer_size : 0;
    }

    // One of the record's own operations, with the record brought up to
    // date first and read back after. In line in the flattened body that
    // writes through the cursor, so that a write-out on the way calls the
    // system from the body itself: after a system call the processor may
    // have lost its prediction of every return that crosses the call, and
    // each frame between costs one. The straight ways are marked likely, so
    // that this rare way's code stays out of the loop.
    template <typename Operation>
    void through(Operation operation) {
        hand_back();
        operation();
        take();
    }

    TextStream& stream_;
    std::uint8_t* buffer_ = nullptr;
    // Held as wide as a register: a cursor never passes the buffer's size.
    unsigned pos_ = 0;
    unsigned straight_end_ = 0;
};

}  // namespace runtime
