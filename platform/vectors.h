// Where the machine's events are routed.
//
// The run-time numbers the events it cares about as the machine does and
// keeps one vector for each number: 00h division trap, 23h keyboard break,
// 24h device error during a file service, 3Fh overlay call, and fifteen
// more that it only saves and gives back. A vector holds a far pointer; on
// MS-DOS that is the real interrupt vector. A host without an interrupt
// table keeps a table of its own in its place, where a vector that a host
// event plays (the division trap and the keyboard break, played by what
// decides the fate of a signal or an exception) holds a far pointer that
// names the host state the backend saved for it.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace platform {

// A saved vector: offset first, then segment, as the machine stores it.
struct FarPointer {
    std::uint16_t offset;
    std::uint16_t segment;

    friend constexpr bool operator==(FarPointer, FarPointer) = default;
};

// A device error met by `service`: returns the result the service then
// fails with. `device_error` is the device's own error number.
using DeviceErrorHandler = std::uint16_t (*)(Service service, std::uint8_t device_error);

// The keyboard break. It returns only when the break is to wait for the
// call in progress: that call then goes on as if no break had come.
using BreakHandler = void (*)();

// A trap at a place in the code, given as a byte offset from the start of
// the program image. It must not return.
using TrapHandler = void (*)(std::uint32_t image_offset);

inline constexpr std::uint8_t division_trap_vector = 0x00;
inline constexpr std::uint8_t break_vector = 0x23;
inline constexpr std::uint8_t device_error_vector = 0x24;
inline constexpr std::uint8_t overlay_trap_vector = 0x3F;

// What a vector holds now, and putting a value back.
FarPointer get_vector(std::uint8_t number);
void set_vector(std::uint8_t number, FarPointer to);

// Point one event's vector at the backend's entry for it, which calls the
// run-time's handler.
void set_division_trap_handler(TrapHandler handler);
void set_break_handler(BreakHandler handler);
void set_device_error_handler(DeviceErrorHandler handler);
void set_overlay_trap_handler(TrapHandler handler);

}  // namespace platform
