// The locations the generator's checks report. They are fixed values of
// the report, the same on every build and every backend and in every
// program of the family, whatever the row or value a check was at, so that
// a report names its check wherever it ran. They are not offsets of
// anything in a build (offset 0x11 of a Linux program lies inside its ELF
// header); check_io and stack_check print them as image offsets are printed.
#pragma once

#include <stdint.h>

namespace check_location {
inline constexpr uint16_t entry = 0x0011;       // stack check at entry
inline constexpr uint16_t create = 0x0046;      // after the create
inline constexpr uint16_t first_line = 0x00A0;  // after the line holding N
inline constexpr uint16_t element = 0x011D;     // after a matrix value
inline constexpr uint16_t row_end = 0x0143;     // after a row's line end
inline constexpr uint16_t close = 0x0164;       // after the close
}  // namespace check_location
