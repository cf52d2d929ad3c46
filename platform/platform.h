// The run-time's only way to the operating system.
//
// Every call the run-time makes to the system goes through the few
// functions declared here, and each returns the numbers the run-time works
// with: a handle, a byte count, a device word, or an error number of the
// run-time's own table (platform/codes.h: 2 to 6 as the system numbers
// them, 101 fewer bytes taken, 150 to 181 a device error). Nothing above
// this layer includes an operating-system header (the C headers <stdint.h>
// and <string.h> are no such header), and nothing here calls up into the
// run-time: its handlers reach a backend only as pointers (vectors.h).
//
// A backend lives in a folder of its own beside this file; the unit tests
// link a test double in its place. It supplies every function declared
// here and in vectors.h. A build without a C library (MS-DOS) asks two
// things more of its backend:
//   - the process's entry point, which calls `int main()` and ends the process
//     with its value when it returns;
//   - the memory functions of the C library that the run-time calls,
//     memset and memcpy (std::memset, std::memcpy), and those the compiler
//     may call on its own for a copy, a fill or a comparison, memmove and
//     memcmp, each as the C standard defines it.
// The host backends (platform/posix, platform/windows) share the code of
// platform/host/, and supply what it asks of them in turn
// (platform/host/backend.h).
#pragma once

#include "base/span.h"
#include "platform/codes.h"

#include <stdint.h>

namespace platform {

using Handle = uint16_t;

// The outcome of a file service: `error` 0 means success and `value` then
// holds the service's answer (a handle, a count or a device word).
struct Outcome {
    uint16_t error;
    uint16_t value;
};

// Service numbers, as a critical-error handler sees them: the number of the
// service that met the error.
enum class Service : uint8_t {
    create = 0x3C,
    open = 0x3D,
    close = 0x3E,
    read = 0x3F,
    write = 0x40,
    device_info = 0x44,
};

// Bit of the device word that marks a character device.
inline constexpr uint16_t char_device_bit = 0x80;

// Creates the named file, or truncates it to length 0, for writing.
Outcome create(const char* name);

// Opens an existing file for reading.
Outcome open_read(const char* name);

// Closes a handle; returns 0 or an error number.
uint16_t close(Handle handle);

// Reads up to `into.size()` bytes; `value` is the count read.
Outcome read(Handle handle, base::Span<uint8_t> into);

// Writes the bytes; `value` is the count the host took, which may be short.
Outcome write(Handle handle, base::Span<const uint8_t> bytes);

// The handle's device word; `char_device_bit` set for a character device.
Outcome device_info(Handle handle);

// True for the handles the process is started with. Only the run-time
// decides what follows from that (it never closes them); `close` closes
// whatever it is given.
bool is_standard_handle(Handle handle);

// The report, to the process's standard output, unbuffered and outside any
// stream. Failures are ignored by design: the caller has no one left to
// tell.
void console_write(base::Span<const char> text);

// Ends the process with the given exit status.
[[noreturn]] void exit_process(uint8_t status);

// The paragraph address of the program prefix, as the system hands it to
// the process at its entry point.
uint16_t entry_prefix_segment();

// Host settings the run needs before its first file service; made once and
// kept for the rest of the process.
void prepare_process();

}  // namespace platform
