// How Win32's error codes become the run-time's error numbers.
#pragma once

#include "runtime/platform/platform.h"

#include <cstdint>

namespace platform::windows {

inline constexpr std::uint16_t too_many_open_files = 4;
inline constexpr std::uint16_t access_denied = 5;
inline constexpr std::uint16_t invalid_handle = 6;

// Device error numbers a failure is reported under, beside the ones Win32
// numbers itself (its codes 19 to 31 are the device errors 0 to 12).
inline constexpr std::uint8_t write_fault = 10;
inline constexpr std::uint8_t general_failure = 12;

// The error number `service` fails with for the Win32 error `code`
// (GetLastError). A device error goes through the installed device-error
// handler.
std::uint16_t error_number(Service service, std::uint32_t code);

// True for the Win32 errors a write reports when the file can take no
// more: the service then took fewer bytes than it was given.
bool is_full(std::uint32_t code);

}  // namespace platform::windows
