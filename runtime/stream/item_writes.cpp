// The item writes: the bytes of a statement's items into the buffer, and
// the write-out at the moment it fills.
#include "runtime/codes.h"
#include "runtime/stream/format_decimal.h"
#include "runtime/stream/stream_backing.h"
#include "runtime/stream/text_stream.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace runtime {

namespace {

// Whether an item may enter the buffer: nothing while an error is pending,
// 105 on a stream not open for output.
bool may_write(const TextStream& stream) {
    if (io_result != 0) {
        return false;
    }
    if (stream.mode != StreamMode::output) {
        io_result = codes::not_open_for_output;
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

// Puts `count` bytes into the buffer: `next(k)` gives the k-th of a piece.
template <typename Next>
void fill(TextStream& stream, std::size_t count, Next next) {
    std::size_t done = 0;
    while (done < count) {
        const std::size_t room = stream.buffer_size - stream.buffer_pos;
        const std::size_t n = std::min(count - done, room);
        std::uint8_t* const to = stream.buffer + stream.buffer_pos;
        for (std::size_t k = 0; k < n; ++k) {
            to[k] = next(done + k);
        }
        stream.buffer_pos = static_cast<std::uint16_t>(stream.buffer_pos + n);
        done += n;
        write_out_if_full(stream);
    }
}

// The number of decimal digits of a magnitude. The values written are
// mostly short: they are told apart by a comparison or two.
constexpr std::uint16_t digit_count(std::uint32_t magnitude) {
    if (magnitude < 100U) {
        return magnitude < 10U ? 1 : 2;
    }
    std::uint16_t digits = 3;
    for (std::uint32_t bound = 1000U; magnitude >= bound && digits < 10; bound *= 10U) {
        ++digits;
    }
    return digits;
}

// "00" to "99", for two digits at a time.
constexpr auto digit_pairs = [] {
    std::array<std::uint8_t, 200> pairs{};
    for (std::size_t k = 0; k < 100; ++k) {
        pairs[2 * k] = static_cast<std::uint8_t>('0' + k / 10);
        pairs[2 * k + 1] = static_cast<std::uint8_t>('0' + k % 10);
    }
    return pairs;
}();

}  // namespace

void write_blanks(TextStream& stream, std::uint16_t count) {
    if (may_write(stream)) {
        fill(stream, count, [](std::size_t) { return std::uint8_t{' '}; });
    }
}

void write_bytes(TextStream& stream, std::span<const std::uint8_t> bytes) {
    if (may_write(stream)) {
        fill(stream, bytes.size(), [bytes](std::size_t k) { return bytes[k]; });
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

namespace {

// The general path: the text formed apart, then blanks and text through
// the buffer, written out wherever it fills. Kept out of line, so that the
// short path stays small enough to be inlined at every value statement.
[[gnu::noinline]] void write_integer_text(TextStream& stream, std::int32_t value, std::int16_t width) {
    const DecimalText decimal = format_decimal(value);
    const std::span<const std::uint8_t> text = decimal.text();
    const auto length = static_cast<std::int16_t>(text.size());
    if (width > length) {
        write_blanks(stream, static_cast<std::uint16_t>(width - length));
    }
    write_bytes(stream, text);
}

// Kept whole in one body, so that the checks and the digits of a short
// number cost no call of their own.
[[gnu::always_inline]] inline void write_integer_fast(TextStream& stream, std::int32_t value,
                                                      std::int16_t width) {
    // Most items are short non-negative numbers that fit what is left of
    // the buffer: their digits go straight into it, two at a time from the
    // last. The bytes and the moment of the write-out are those of the
    // general path.
    if (value < 0 || width > 1 || io_result != 0 || stream.mode != StreamMode::output) {
        write_integer_text(stream, value, width);
        return;
    }
    auto magnitude = static_cast<std::uint32_t>(value);
    const std::uint16_t length = digit_count(magnitude);
    std::uint16_t pos = stream.buffer_pos;
    if (length > stream.buffer_size - pos) {
        write_integer_text(stream, value, width);
        return;
    }
    pos = static_cast<std::uint16_t>(pos + length);
    std::uint8_t* to = stream.buffer + pos;
    while (magnitude >= 100U) {
        const std::uint32_t pair = (magnitude % 100U) * 2U;
        magnitude /= 100U;
        to -= 2;
        std::memcpy(to, &digit_pairs[pair], 2);
    }
    if (magnitude >= 10U) {
        to -= 2;
        std::memcpy(to, &digit_pairs[magnitude * 2U], 2);
    } else {
        *--to = static_cast<std::uint8_t>('0' + magnitude);
    }
    stream.buffer_pos = pos;
    write_out_if_full(stream);
}

}  // namespace

void write_integer(TextStream& stream, std::int32_t value, std::int16_t width) {
    write_integer_fast(stream, value, width);
}

}  // namespace runtime
