// The one message the system prints: "Runtime error DDD at SSSS:OOOO."
// and CR LF, to the console outside any stream.
#pragma once

#include "runtime/frame/code_location.h"

#include <array>
#include <cstdint>

namespace runtime {

inline constexpr std::size_t report_length = 33;

std::array<char, report_length> format_report(std::uint16_t code, CodeLocation location);

// Writes the report; what cannot be written is skipped.
void print_report(std::uint16_t code, CodeLocation location);

}  // namespace runtime
