// A run of write statements on one output stream, with the stream's cursor
// and the outcome of its checks held apart from the record, in registers.
//
// The record is seen from outside the statements only where the stream
// calls the operating system, at a flush (a keyboard break or a device
// error can end the program there), and at the termination after a failed
// check, whose error one of those calls stored. So an item that fits what
// is left of the buffer without filling it, on a stream that takes items
// and flushes nothing at a statement's end, takes the fast path straight
// into the buffer, with no field of the record read or written. Every other
// item, and every statement end that has work to do, takes the slow path:
// the record's own operation, with the cursor written back into the record
// first and reloaded after. The bytes, the
// moments of the flushes and the codes stored are those of the record's
// operations.
//
// While a cursor is in use, its stream takes no other operation; its
// `write_back` comes before the next (the close).
#pragma once

#include "base/span.h"
#include "runtime/stream/built_for_size.h"
#include "runtime/stream/format_decimal.h"
#include "runtime/stream/item_steps.h"
#include "runtime/stream/text_stream.h"

#include <stdint.h>

namespace runtime {

// A build for size takes every item through the record: there the fast
// paths are not worth their bytes.
inline constexpr bool has_fast_paths = !built_for_size;

// Where a cursor stands in its record: the next byte's position, and the bound
// below which an item may take the fast path, 0 while the stream takes no
// items or flushes at every statement's end. Small enough to come back
// from a call in one register.
struct CursorPosition {
    unsigned pos;
    unsigned fast_end;
};

inline CursorPosition position_in(const TextStream& stream) {
    const bool fast = takes_items(stream) && stream.flush_func == nullptr;
    return {stream.buffer_pos, fast ? stream.buffer_size : 0U};
}

// The slow path: one of the record's own operations, with the cursor
// written back first and reloaded after: out of line, one copy for each operation,
// called from every statement that needs it.
template <auto operation, typename... Arguments>
[[gnu::noinline, gnu::cold]] CursorPosition operation_on_record(TextStream& stream, unsigned pos,
                                                                Arguments... arguments) {
    stream.buffer_pos = static_cast<uint16_t>(pos);
    operation(stream, arguments...);
    return position_in(stream);
}

// The bytes of an item with no blanks in front, the way nearly every
// flush is met: everything it calls is in line in it, so that the
// flush calls the operating system from here. After a system call the processor
// may have lost its prediction of every return that crosses the call, and
// each stack frame between costs one.
[[gnu::noinline, gnu::flatten]] inline CursorPosition bytes_on_record(TextStream& stream, unsigned pos,
                                                                      base::Span<const uint8_t> bytes) {
    stream.buffer_pos = static_cast<uint16_t>(pos);
    write_bytes(stream, bytes);
    return position_in(stream);
}

class StreamCursor {
public:
    // Takes the cursor from an output stream's record, whose buffer no
    // operation moves.
    explicit StreamCursor(TextStream& stream)
        : stream_(stream), buffer_(has_fast_paths ? stream.buffer : nullptr) {
        if (has_fast_paths) {
            set(position_in(stream_));
        }
    }

    void write_integer(int32_t value, int16_t width) {
        // A value that needs neither a sign nor blanks in front, its digits
        // laid out as the record's item lays them out. The lengths of most
        // values written are told apart first, each with its own test of
        // the room left, so that the layout of one, two or three digits
        // comes out on the fast path; a negative value, whose magnitude here
        // is above 999, takes the slow path.
        const auto magnitude = static_cast<uint32_t>(value);
        if (has_fast_paths && width <= 1) {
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
            set(bytes_on_record(stream_, pos_, decimal.text()));
            return;
        }
        slow_path<runtime::write_integer>(value, width);
    }

    void write_char(char ch, int16_t width) {
        if (has_fast_paths && width <= 1) {
            if (pos_ + 1 < fast_end_) [[likely]] {
                buffer_[pos_] = static_cast<uint8_t>(ch);
                ++pos_;
                return;
            }
            // The record's item without blanks: its one byte.
            const uint8_t byte = static_cast<uint8_t>(ch);
            set(bytes_on_record(stream_, pos_, base::Span<const uint8_t>(&byte, 1)));
            return;
        }
        slow_path<runtime::write_char>(ch, width);
    }

    // A stream whose items take the fast path has nothing to flush.
    void end_statement() {
        if (!on_fast_path()) [[unlikely]] {
            slow_path<runtime::end_statement>();
        }
    }

    void end_line() {
        if (has_fast_paths && pos_ + 2 < fast_end_) [[likely]] {
            buffer_[pos_] = 13;
            buffer_[pos_ + 1] = 10;
            pos_ += 2;
            return;
        }
        slow_path<runtime::end_line>();
    }

    // True while items take the fast path. The stream then has no error
    // pending: a stream with one takes no items, and nothing but the
    // record's operations stores one.
    [[nodiscard]] bool on_fast_path() const { return fast_end_ != 0; }

    // The check after a statement, `check` (the program frame's check_io,
    // which the stream leaves to its caller), made only where an error can be
    // pending, so that after a statement that took the fast path it costs
    // nothing beyond the statement end's own test.
    template <auto check>
    void check_statement(uint16_t check_offset) const {
        if (!has_fast_paths || !on_fast_path()) [[unlikely]] {
            check(check_offset);
        }
    }

    // Writes the cursor back into the record, before each of its own
    // operations and at the end of the run, when they take over.
    void write_back() {
        if (has_fast_paths) {
            stream_.buffer_pos = static_cast<uint16_t>(pos_);
        }
    }

private:
    // The digits on the fast path, if they fit without filling the buffer.
    bool put_digits(uint32_t magnitude, uint16_t length) {
        if (pos_ + length < fast_end_) {
            store_digits_before(buffer_ + pos_ + length, magnitude);
            pos_ += length;
            return true;
        }
        return false;
    }

    void set(CursorPosition position) {
        pos_ = position.pos;
        fast_end_ = position.fast_end;
    }

    template <auto operation, typename... Arguments>
    void slow_path(Arguments... arguments) {
        if (has_fast_paths) {
            set(operation_on_record<operation>(stream_, pos_, arguments...));
        } else {
            operation(stream_, arguments...);
        }
    }

    TextStream& stream_;
    uint8_t* const buffer_;
    // Held as wide as a register: a cursor never passes the buffer's size.
    unsigned pos_ = 0;
    unsigned fast_end_ = 0;
};

}  // namespace runtime
