// The decimal text of a 32-bit signed value: no leading zeros, no plus
// sign, a minus sign in front of a negative value.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace runtime {

inline constexpr std::size_t max_decimal_length = 11;  // "-2147483648"

struct DecimalText {
    std::array<std::uint8_t, max_decimal_length> chars;
    std::uint8_t first;  // the text is chars[first..]

    [[nodiscard]] constexpr std::span<const std::uint8_t> text() const {
        return std::span<const std::uint8_t>(chars).subspan(first);
    }
};

constexpr DecimalText format_decimal(std::int32_t value) {
    DecimalText out;  // only chars[first..] is ever read
    // Negated as a 32-bit number, so that -2^31 comes out whole.
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
        magnitude = 0U - magnitude;
    }
    std::size_t pos = max_decimal_length;
    do {
        out.chars[--pos] = static_cast<std::uint8_t>('0' + magnitude % 10U);
        magnitude /= 10U;
    } while (magnitude != 0U);
    if (value < 0) {
        out.chars[--pos] = '-';
    }
    out.first = static_cast<std::uint8_t>(pos);
    return out;
}

}  // namespace runtime
