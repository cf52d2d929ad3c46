// The pending I/O result: one process-wide code, 0 while no error is
// pending. Stream operations store codes here and never clear it; the
// check after every file statement reads it.
#pragma once

#include "runtime/platform/platform.h"

#include <cstdint>

extern std::uint16_t io_result;

// Codes the stream itself stores, beside the services' error numbers.
namespace io_code {
inline constexpr std::uint16_t short_write = platform::errors::fewer_bytes_taken;
inline constexpr std::uint16_t never_bound = 102;
inline constexpr std::uint16_t not_open = 103;
inline constexpr std::uint16_t not_open_for_output = 105;
}  // namespace io_code
