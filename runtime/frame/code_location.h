// A location in the program's code.
#pragma once

#include <stdint.h>

namespace runtime {

// `segment` counts 16-byte paragraphs; a stored location counts them from
// the first paragraph of the program image. 0000:0000 means no location.
struct CodeLocation {
    uint16_t segment;
    uint16_t offset;

    friend constexpr bool operator==(CodeLocation, CodeLocation) = default;
};

inline constexpr CodeLocation no_location{0, 0};

}  // namespace runtime
