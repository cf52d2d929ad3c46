// The one message the run-time prints: "Runtime error DDD at SSSS:OOOO."
// and CR LF, to the console outside any stream.
#pragma once

#include "base/array.h"
#include "runtime/frame/code_location.h"

#include <stdint.h>

namespace runtime {

inline constexpr size_t report_length = 33;

base::Array<char, report_length> format_report(uint16_t code, CodeLocation location);

// Writes the report; what cannot be written is skipped.
void print_report(uint16_t code, CodeLocation location);

}  // namespace runtime
