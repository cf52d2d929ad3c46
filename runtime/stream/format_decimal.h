// The decimal text of a 32-bit signed value: no leading zeros, no plus
// sign, a minus sign in front of a negative value.
#pragma once

#include "base/array.h"
#include "base/span.h"
#include "runtime/stream/built_for_size.h"

#include <stdint.h>
#include <string.h>

namespace runtime {

inline constexpr size_t max_decimal_length = 11;  // "-2147483648"

// The number of decimal digits of a magnitude. The values written are
// mostly short: they are told apart by a comparison or two.
constexpr uint16_t digit_count(uint32_t magnitude) {
    if (magnitude < 100U) {
        return magnitude < 10U ? 1 : 2;
    }
    uint16_t digits = 3;
    for (uint32_t bound = 1000U; magnitude >= bound && digits < 10; bound *= 10U) {
        ++digits;
    }
    return digits;
}

// "00" to "99", for two digits at a time.
inline constexpr auto digit_pairs = [] {
    base::Array<uint8_t, 200> pairs{};
    for (size_t k = 0; k < 100; ++k) {
        pairs[2 * k] = static_cast<uint8_t>('0' + k / 10);
        pairs[2 * k + 1] = static_cast<uint8_t>('0' + k % 10);
    }
    return pairs;
}();

// Stores the digits of a magnitude so that the last is just before `end`,
// two at a time from the last; returns where the first is. The one layout
// of the digits: the cursor's straight item (which knows their number,
// digit_count, and so its `end`) and the record's item (format_decimal).
constexpr uint8_t* store_digits_before(uint8_t* end, uint32_t magnitude) {
    uint8_t* at = end;
    if (built_for_size) {
        // One digit at a time: no table of pairs in a build for size.
        do {
            *--at = static_cast<uint8_t>('0' + magnitude % 10U);
            magnitude /= 10U;
        } while (magnitude != 0U);
        return at;
    }
    // A pair is one two-byte copy, but where the compiler runs the code.
    const auto put_pair = [](uint8_t* to, uint32_t two_digits) {
        const size_t first = size_t{2} * two_digits;
        if (__builtin_is_constant_evaluated()) {
            to[0] = digit_pairs[first];
            to[1] = digit_pairs[first + 1];
        } else {
            memcpy(to, &digit_pairs[first], 2);
        }
    };
    while (magnitude >= 100U) {
        at -= 2;
        put_pair(at, magnitude % 100U);
        magnitude /= 100U;
    }
    if (magnitude >= 10U) {
        at -= 2;
        put_pair(at, magnitude);
    } else {
        *--at = static_cast<uint8_t>('0' + magnitude);
    }
    return at;
}

struct DecimalText {
    base::Array<uint8_t, max_decimal_length> chars;
    uint8_t first;  // the text is chars[first..]

    [[nodiscard]] constexpr base::Span<const uint8_t> text() const {
        return base::Span<const uint8_t>(chars).subspan(first);
    }
};

constexpr DecimalText format_decimal(int32_t value) {
    DecimalText out;  // only chars[first..] is ever read
    // Negated as a 32-bit number, so that -2^31 comes out whole.
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        magnitude = 0U - magnitude;
    }
    size_t pos = static_cast<size_t>(store_digits_before(out.chars.data() + max_decimal_length, magnitude) -
                                     out.chars.data());
    if (value < 0) {
        out.chars[--pos] = '-';
    }
    out.first = static_cast<uint8_t>(pos);
    return out;
}

}  // namespace runtime
