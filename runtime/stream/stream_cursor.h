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

#include "base/span.h"
#include "runtime/frame/frame.h"
#include "runtime/stream/built_for_size.h"
#include "runtime/stream/format_decimal.h"
#include "runtime/stream/item_steps.h"
#include "runtime/stream/text_stream.h"

#include <stdint.h>

namespace runtime {

// A build for size takes every item through the record: there the straight
// way is not worth its bytes.
inline constexpr bool items_go_straight = !built_for_size;

// Where a cursor stands in its record: the next byte's place, and the bound
// below which an item may go straight in, 0 while the stream takes no
// items or flushes at every statement's end. Small enough to come back
// from a call in one register.
struct CursorPlace {
    unsigned pos;
    unsigned straight_end;
};

inline CursorPlace place_in(const TextStream& stream) {
    const bool straight = takes_items(stream) && stream.flush_func == nullptr;
    return {stream.buffer_pos, straight ? stream.buffer_size : 0U};
}

// One of the record's own operations, with the record brought up to date
// first and read back after: out of line, one copy for each operation,
// called from every place that needs it.
template <auto operation, typename... Arguments>
[[gnu::noinline, gnu::cold]] CursorPlace through_record(TextStream& stream, unsigned pos,
                                                        Arguments... arguments) {
    stream.buffer_pos = static_cast<uint16_t>(pos);
    operation(stream, arguments...);
    return place_in(stream);
}

// The bytes of an item with no blanks in front, the way nearly every
// write-out is met: everything it calls is in line in it, so that the
// write-out calls the system from here. After a system call the processor
// may have lost its prediction of every return that crosses the call, and
// each frame between costs one.
[[gnu::noinline, gnu::flatten]] inline CursorPlace bytes_through_record(TextStream& stream, unsigned pos,
                                                                        base::Span<const uint8_t> bytes) {
    stream.buffer_pos = static_cast<uint16_t>(pos);
    write_bytes(stream, bytes);
    return place_in(stream);
}

class StreamCursor {
public:
    // Takes the cursor from an output stream's record, whose buffer no
    // operation moves.
    explicit StreamCursor(TextStream& stream)
        : stream_(stream), buffer_(items_go_straight ? stream.buffer : nullptr) {
        if (items_go_straight) {
            set(place_in(stream_));
        }
    }

    void write_integer(int32_t value, int16_t width) {
        // A value that needs neither a sign nor blanks in front, its digits
        // laid out as the record's item lays them out. The lengths of most
        // values written are told apart first, each with its own test of
        // the room left, so that the layout of one, two or three digits
        // comes out straight; a negative value, whose magnitude here is
        // above 999, takes the record's way.
        const auto magnitude = static_cast<uint32_t>(value);
        if (items_go_straight && width <= 1) {
            if (magnitude < 10U) {
                if (put_digits(magnitude, 1)) [[likely]] {
                    return;
                }
            } else if (magnitude < 100U) {
                if (put_digits(magnitude, 2)) [[likely]] {
                    return;
                }
            } else if (magnitude < 1000U) {
                if (put_digits(magnitude, 3)) [[likely]] {
                    return;
                }
            } else if (value > 0) {
                if (put_digits(magnitude, digit_count(magnitude))) [[likely]] {
                    return;
                }
            }
            // The record's item without blanks: its text.
            const DecimalText decimal = format_decimal(value);
            set(bytes_through_record(stream_, pos_, decimal.text()));
            return;
        }
        through<runtime::write_integer>(value, width);
    }

    void write_char(char ch, int16_t width) {
        if (items_go_straight && width <= 1) {
            if (pos_ + 1 < straight_end_) [[likely]] {
                buffer_[pos_] = static_cast<uint8_t>(ch);
                ++pos_;
                return;
            }
            // The record's item without blanks: its one byte.
            const uint8_t byte = static_cast<uint8_t>(ch);
            set(bytes_through_record(stream_, pos_, base::Span<const uint8_t>(&byte, 1)));
            return;
        }
        through<runtime::write_char>(ch, width);
    }

    // A stream that takes items straight in has nothing to flush.
    void end_statement() {
        if (!straight()) [[unlikely]] {
            through<runtime::end_statement>();
        }
    }

    void end_line() {
        if (items_go_straight && pos_ + 2 < straight_end_) [[likely]] {
            buffer_[pos_] = 13;
            buffer_[pos_ + 1] = 10;
            pos_ += 2;
            return;
        }
        through<runtime::end_line>();
    }

    // True while items go straight in. The stream then has no error
    // pending: a stream with one takes no items, and nothing but the
    // record's operations stores one.
    [[nodiscard]] bool straight() const { return straight_end_ != 0; }

    // The check after a statement (runtime::check_io), made only where an
    // error can be pending, so that after a statement that went straight in
    // it costs nothing beyond the statement end's own test.
    void check_io(uint16_t check_offset) const {
        if (!items_go_straight || !straight()) [[unlikely]] {
            runtime::check_io(check_offset);
        }
    }

    // Brings the record up to date, before each of its own operations and
    // at the end of the run, when they take over.
    void hand_back() {
        if (items_go_straight) {
            stream_.buffer_pos = static_cast<uint16_t>(pos_);
        }
    }

private:
    // The digits straight in, if they fit without filling the buffer.
    bool put_digits(uint32_t magnitude, uint16_t length) {
        if (pos_ + length < straight_end_) {
            store_digits_before(buffer_ + pos_ + length, magnitude);
            pos_ += length;
            return true;
        }
        return false;
    }

    void set(CursorPlace place) {
        pos_ = place.pos;
        straight_end_ = place.straight_end;
    }

    template <auto operation, typename... Arguments>
    void through(Arguments... arguments) {
        if (items_go_straight) {
            set(through_record<operation>(stream_, pos_, arguments...));
        } else {
            operation(stream_, arguments...);
        }
    }

    TextStream& stream_;
    uint8_t* const buffer_;
    // Held as wide as a register: a cursor never passes the buffer's size.
    unsigned pos_ = 0;
    unsigned straight_end_ = 0;
};

}  // namespace runtime
