// Every code a program can end with, in one place: the error numbers the
// system's file services fail with, the codes the stream stores for itself,
// the device errors, and the codes of the program frame and the traps. The exit
// status is the code's low 8 bits. The platform layer shares this table
// with the run-time; it holds nothing but numbers.
#pragma once

#include <stdint.h>

namespace runtime::codes {

// The system's error numbers, passed on unchanged.
inline constexpr uint16_t file_not_found = 2;
inline constexpr uint16_t path_not_found = 3;
inline constexpr uint16_t too_many_open_files = 4;
inline constexpr uint16_t access_denied = 5;
inline constexpr uint16_t invalid_handle = 6;
// Under MS-DOS: the block the system gave the program cannot hold it.
inline constexpr uint16_t not_enough_memory = 8;

// The stream's own.
inline constexpr uint16_t fewer_bytes_taken = 101;  // a full disk, a quota, a size limit
inline constexpr uint16_t never_bound = 102;
inline constexpr uint16_t not_open = 103;
inline constexpr uint16_t not_open_for_output = 105;

// A device error during a file service: 150 plus the device's own number
// (0 to 31), or 0xFFFF for a service older than the handle services.
inline constexpr uint16_t device_error_base = 150;
inline constexpr uint16_t old_service_device_error = 0xFFFF;
// What a device error gives a host's service while no handler is in place:
// the call fails plainly (the number of a failed critical-error call), with
// no prompt and no retry.
inline constexpr uint16_t unhandled_device_error = 83;

// The program frame's and the traps'.
inline constexpr uint16_t division_by_zero = 200;
inline constexpr uint16_t stack_overflow = 202;
inline constexpr uint16_t overlay_trap = 208;
inline constexpr uint16_t keyboard_break = 255;

}  // namespace runtime::codes

// The device's own error numbers, as a critical-error handler receives them;
// the ones the host backends map their failures to.
namespace runtime::device_errors {
inline constexpr uint8_t write_protected = 0;
inline constexpr uint8_t drive_not_ready = 2;
inline constexpr uint8_t write_fault = 10;
inline constexpr uint8_t general_failure = 12;
}  // namespace runtime::device_errors
