#include "runtime/format_decimal.h"
#include "runtime/io_result.h"
#include "runtime/stream_operations.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether an item may enter the buffer: nothing while an error is pending,
// 105 on a stream not open for output.
bool may_write(const TextStream& stream) {
    if (io_result != 0) {
        return false;
    }
    if (stream.mode != StreamMode::output) {
        io_result = io_code::not_open_for_output;
        return false;
    }
    return true;
}

// Hands a full buffer to the operating system, at the moment its last byte
// is stored. The rest of an item still goes into the emptied buffer when
// the write-out fails.
void write_out_if_full(TextStream& stream) {
    if (stream.buffer_pos == stream.buffer_size) {
        call_stream_func(stream, stream.in_out_func);
    }
}

// Puts `count` bytes into the buffer, from `bytes` or as blanks when
// `bytes` is null.
void fill(TextStream& stream, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const std::size_t room = stream.buffer_size - stream.buffer_pos;
        const std::size_t n = std::min(count, room);
        std::uint8_t* to = stream.buffer + stream.buffer_pos;
        if (bytes != nullptr) {
            std::memcpy(to, bytes, n);
            bytes += n;
        } else {
            std::memset(to, ' ', n);
        }
        stream.buffer_pos = static_cast<std::uint16_t>(stream.buffer_pos + n);
        count -= n;
        write_out_if_full(stream);
    }
}

}  // namespace

void write_blanks(TextStream& stream, std::uint16_t count) {
    if (may_write(stream)) {
        fill(stream, nullptr, count);
    }
}

void write_bytes(TextStream& stream, std::span<const std::uint8_t> bytes) {
    if (may_write(stream)) {
        fill(stream, bytes.data(), bytes.size());
    }
}

void write_char(TextStream& stream, char ch, std::int16_t width) {
    if (width > 1) {
        write_blanks(stream, static_cast<std::uint16_t>(width - 1));
    }
    if (!may_write(stream)) {
        return;
    }
    stream.buffer[stream.buffer_pos] = static_cast<std::uint8_t>(ch);
    ++stream.buffer_pos;
    write_out_if_full(stream);
}

void write_integer(TextStream& stream, std::int32_t value, std::int16_t width) {
    const DecimalText decimal = format_decimal(value);
    const std::span<const std::uint8_t> text = decimal.text();
    if (width > static_cast<std::int16_t>(text.size())) {
        write_blanks(stream, static_cast<std::uint16_t>(width - static_cast<std::int16_t>(text.size())));
    }
    write_bytes(stream, text);
}
