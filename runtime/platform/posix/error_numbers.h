// How the host's errors become the run-time's error numbers.
#pragma once

#include "runtime/platform/platform.h"

#include <cstdint>

namespace platform::posix {

inline constexpr std::uint16_t file_not_found = 2;
inline constexpr std::uint16_t path_not_found = 3;
inline constexpr std::uint16_t too_many_open_files = 4;
inline constexpr std::uint16_t access_denied = 5;
inline constexpr std::uint16_t invalid_handle = 6;
inline constexpr std::uint16_t short_write = 101;

// Device error numbers a failure is reported under.
inline constexpr std::uint8_t write_protected = 0;
inline constexpr std::uint8_t drive_not_ready = 2;
inline constexpr std::uint8_t write_fault = 10;
inline constexpr std::uint8_t general_failure = 12;

// The error number `service` fails with for the host error `err`.
std::uint16_t error_number(Service service, int err);

// True for the host errors a write reports when the file can take no more:
// the service then took fewer bytes than it was given.
bool is_full(int err);

}  // namespace platform::posix
