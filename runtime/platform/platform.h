// The run-time's only way to the operating system.
//
// Every call the run-time makes to the host goes through the few functions
// declared here, and each returns the numbers the run-time works with: a
// handle, a byte count, a device word, or an error number of the run-time's
// own table (2 file not found, 3 path not found, 4 too many open files,
// 5 access denied, 6 invalid handle, 101 fewer bytes taken, 150 to 181 a
// device error). Nothing above this layer includes a system header.
//
// A backend lives in a folder of its own beside this file; the unit tests
// link a test double in its place.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

using Handle = std::uint16_t;

// The outcome of a file service: `error` 0 means success and `value` then
// holds the service's answer (a handle, a count or a device word).
struct Outcome {
    std::uint16_t error;
    std::uint16_t value;
};

// Service numbers, as a device-error handler sees them: the number of the
// service that met the error.
enum class Service : std::uint8_t {
    console_out = 0x06,
    create = 0x3C,
    open = 0x3D,
    close = 0x3E,
    read = 0x3F,
    write = 0x40,
    device_info = 0x44,
};

// The error numbers a file service fails with.
namespace errors {
inline constexpr std::uint16_t file_not_found = 2;
inline constexpr std::uint16_t path_not_found = 3;
inline constexpr std::uint16_t too_many_open_files = 4;
inline constexpr std::uint16_t access_denied = 5;
inline constexpr std::uint16_t invalid_handle = 6;
// Not the system's own number: a write or close of data the file could not
// take (a full disk, a quota, a size limit). The stream stores the same
// code for a write that came back short.
inline constexpr std::uint16_t fewer_bytes_taken = 101;
}  // namespace errors

// Device error numbers, as a device-error handler receives them.
namespace device_errors {
inline constexpr std::uint8_t write_protected = 0;
inline constexpr std::uint8_t drive_not_ready = 2;
inline constexpr std::uint8_t write_fault = 10;
inline constexpr std::uint8_t general_failure = 12;
}  // namespace device_errors

// Bit of the device word that marks a character device.
inline constexpr std::uint16_t char_device_bit = 0x80;

// Creates the named file, or truncates it to length 0, for writing.
Outcome create(const char* name);

// Opens an existing file for reading.
Outcome open_read(const char* name);

// Closes a handle; returns 0 or an error number.
std::uint16_t close(Handle handle);

// Reads up to `into.size()` bytes; `value` is the count read.
Outcome read(Handle handle, std::span<std::uint8_t> into);

// Writes the bytes; `value` is the count the host took, which may be short.
Outcome write(Handle handle, std::span<const std::uint8_t> bytes);

// The handle's device word; `char_device_bit` set for a character device.
Outcome device_info(Handle handle);

// True for the handles the process is started with. Only the run-time
// decides what follows from that (it never closes them); `close` closes
// whatever it is given.
bool is_standard_handle(Handle handle);

// The report, to the process's standard output, unbuffered and outside any
// stream. Failures are ignored by design: the caller has no one left to
// tell.
void console_write(std::span<const char> text);

// Ends the process with the given exit status.
[[noreturn]] void terminate(std::uint8_t status);

// The paragraph address of the program prefix.
std::uint16_t prefix_segment();

// Host settings the run needs before its first file service; made once and
// kept for the rest of the process.
void prepare_process();

}  // namespace platform
