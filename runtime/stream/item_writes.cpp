// The item writes and the statement ends: the bytes of a statement into the
// buffer, the flush at the moment it fills, and the flush of a
// character device at the end of the statement.
#include "base/array.h"
#include "base/min.h"
#include "platform/codes.h"
#include "runtime/stream/format_decimal.h"
#include "runtime/stream/item_steps.h"
#include "runtime/stream/stream_backing.h"
#include "runtime/stream/text_stream.h"

namespace runtime {

bool takes_items(const TextStream& stream) {
    return io_result == 0 && stream.mode == StreamMode::output;
}

namespace {

constexpr base::Array<uint8_t, 2> line_end{13, 10};

// Whether an item may enter the buffer: nothing while an error is pending,
// 105 on a stream not open for output.
bool may_enter(const TextStream& stream) {
    if (takes_items(stream)) {
        return true;
    }
    if (io_result == 0) {
        io_result = codes::not_open_for_output;
    }
    return false;
}

// Puts `count` bytes into the buffer: `next(k)` gives the k-th of a piece.
// A full buffer goes to the operating system at the moment its last byte
// is stored; the rest of an item still goes into the emptied buffer when
// that flush fails.
template <typename Next>
void fill(TextStream& stream, size_t count, Next next) {
    size_t done = 0;
    while (done < count) {
        const size_t room = stream.buffer_size - stream.buffer_pos;
        const size_t n = base::min(count - done, room);
        uint8_t* const to = stream.buffer + stream.buffer_pos;
        for (size_t k = 0; k < n; ++k) {
            to[k] = next(done + k);
        }
        stream.buffer_pos = static_cast<uint16_t>(stream.buffer_pos + n);
        done += n;
        if (stream.buffer_pos == stream.buffer_size) {
            flush_buffer(stream);
        }
    }
}

}  // namespace

// Blanks in front of an item are rare: out of line, built for size.
[[gnu::noinline, gnu::cold]] void write_blanks(TextStream& stream, uint16_t count) {
    if (may_enter(stream)) {
        fill(stream, count, [](size_t) { return uint8_t{' '}; });
    }
}

void write_bytes(TextStream& stream, base::Span<const uint8_t> bytes) {
    if (may_enter(stream)) {
        fill(stream, bytes.size(), [bytes](size_t k) { return bytes[k]; });
    }
}

void write_char(TextStream& stream, char ch, int16_t width) {
    if (width > 1) {
        write_blanks(stream, static_cast<uint16_t>(width - 1));
    }
    const base::Array<uint8_t, 1> byte{static_cast<uint8_t>(ch)};
    write_bytes(stream, byte);
}

void write_integer(TextStream& stream, int32_t value, int16_t width) {
    const DecimalText decimal = format_decimal(value);
    const base::Span<const uint8_t> text = decimal.text();
    const auto length = static_cast<int16_t>(text.size());
    if (width > length) {
        write_blanks(stream, static_cast<uint16_t>(width - length));
    }
    write_bytes(stream, text);
}

void end_statement(TextStream& stream) {
    if (stream.flush_func != nullptr && io_result == 0) {
        call_stream_func(stream, stream.flush_func);
    }
}

void end_line(TextStream& stream) {
    // The device's flush follows when the line end was taken in, even if
    // the flush of a full buffer on the way failed.
    if (may_enter(stream)) {
        fill(stream, line_end.size(), [](size_t k) { return line_end[k]; });
        if (stream.flush_func != nullptr) {
            call_stream_func(stream, stream.flush_func);
        }
    }
}

}  // namespace runtime
