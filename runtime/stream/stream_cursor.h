// A run of write statements on one output stream, with the stream's cursor
// and the outcome of its checks held apart from the record, in registers.
//
// The record is seen from outside the statements only where the stream
// calls the system, at a write-out or a flush (a keyboard break or a device
// error can end the program there), and at the termination after a failed
// check, whose error one of those calls stored. So an item that fits what
// is left of the buffer without filling it, on a stream that takes items
// and flushes nothing at a statement's end, takes the fast path straight
// into the buffer, with no field of the record read or written. Every other
// item, and every statement end that has work to do, takes the slow path:
// the record's own operation, with the record written back first and
// reloaded after. The bytes, the
// moments of the write-outs and the codes stored are those of the record's
// operations.
//
// While a cursor is in use, its stream takes no other operation; its
// `write_back` comes before the next (the close).
#pragma once

#include "runtime/stream/built_for_size.h"
#include "runtime/stream/format_decimal.h"
#include "runtime/stream/text_stream.h"

#include <cstdint>
#include <cstring>

namespace runtime {

// A build for size takes every item through the record: there the fast
// paths are not worth their bytes.
inline constexpr bool has_fast_paths = !built_for_size;

class StreamCursor {
public:
    // Takes the cursor from an output stream's record.
    explicit StreamCursor(TextStream& stream) : stream_(stream) { reload(); }

    void write_integer(std::int32_t value, std::int16_t width) {
        const auto magnitude = static_cast<std::uint32_t>(value);
        if (has_fast_paths && width <= 1) {
            // One to three digits most of the time; a negative value, whose
            // magnitude here is above 999, takes the slow path.
            if (magnitude < 10U) {
                if (pos_ + 1 < fast_end_) [[likely]] {
                    buffer_[pos_] = static_cast<std::uint8_t>('0' + magnitude);
                    pos_ += 1;
                    return;
                }
            } else if (magnitude < 100U) {
                if (pos_ + 2 < fast_end_) [[likely]] {
                    const std::uint32_t pair = magnitude * 2U;
                    std::memcpy(buffer_ + pos_, &digit_pairs[pair], 2);
                    pos_ += 2;
                    return;
                }
            } else if (magnitude < 1000U) {
                // Three digits: the weights of the larger bounds.
                if (pos_ + 3 < fast_end_) [[likely]] {
                    const std::uint32_t hundreds = magnitude / 100U;
                    const std::uint32_t pair = (magnitude - hundreds * 100U) * 2U;
                    buffer_[pos_] = static_cast<std::uint8_t>('0' + hundreds);
                    std::memcpy(buffer_ + pos_ + 1, &digit_pairs[pair], 2);
                    pos_ += 3;
                    return;
                }
            } else if (value > 0) {
                const std::uint16_t length = digit_count(magnitude);
                if (pos_ + length < fast_end_) [[likely]] {
                    store_digits(buffer_ + pos_, magnitude, length);
                    pos_ += length;
                    return;
                }
            }
        }
        slow_path([&] { runtime::write_integer(stream_, value, width); });
    }

    void write_char(char ch, std::int16_t width) {
        if (has_fast_paths && width <= 1 && pos_ + 1 < fast_end_) [[likely]] {
            buffer_[pos_] = static_cast<std::uint8_t>(ch);
            ++pos_;
            return;
        }
        slow_path([&] { runtime::write_char(stream_, ch, width); });
    }

    // A stream whose items take the fast path has nothing to flush.
    void end_statement() {
        if (fast_end_ == 0) [[unlikely]] {
            slow_path([&] { runtime::end_statement(stream_); });
        }
    }

    void end_line() {
        if (has_fast_paths && pos_ + 2 < fast_end_) [[likely]] {
            buffer_[pos_] = 13;
            buffer_[pos_ + 1] = 10;
            pos_ += 2;
            return;
        }
        slow_path([&] { runtime::end_line(stream_); });
    }

    // Writes the cursor back into the record, before each of its own
    // operations and at the end of the run, when they take over.
    void write_back() {
        if (has_fast_paths) {
            stream_.buffer_pos = static_cast<std::uint16_t>(pos_);
        }
    }

private:
    // Reloads the cursor from the record: an item may take the fast path
    // below `fast_end_`, which is 0 while the stream takes no items or
    // flushes at every statement's end.
    void reload() {
        if (!has_fast_paths) {
            return;
        }
        pos_ = stream_.buffer_pos;
        buffer_ = stream_.buffer;
        const bool fast = takes_items(stream_) && stream_.flush_func == nullptr;
        fast_end_ = fast ? stream_.buffer_size : 0;
    }

    // The slow path: one of the record's own operations, with the cursor
    // written back first and reloaded after. In line in the flattened body that
    // writes through the cursor, so that a write-out on the way calls the
    // system from the body itself: after a system call the processor may
    // have lost its prediction of every return that crosses the call, and
    // each frame between costs one. The fast paths are marked likely, so
    // that the slow path's code stays out of the loop.
    template <typename Operation>
    void slow_path(Operation operation) {
        write_back();
        operation();
        reload();
    }

    TextStream& stream_;
    std::uint8_t* buffer_ = nullptr;
    // Held as wide as a register: a cursor never passes the buffer's size.
    unsigned pos_ = 0;
    unsigned fast_end_ = 0;
};

}  // namespace runtime
