// Where the host's events are routed.
//
// The run-time numbers the events it cares about as the original machine did
// and keeps one vector for each number: 00h division trap, 23h keyboard
// break, 24h device error during a file service, 3Fh overlay call, and
// fifteen more that it only saves and gives back. On the host a vector
// stands for whatever decides what happens on that event (for the division
// trap and the keyboard break, the disposition of the signal that plays
// their part); a vector with no host counterpart is a slot kept here.
#pragma once

#include "runtime/platform/platform.h"

#include <cstddef>
#include <cstdint>

namespace platform {

// A saved vector, opaque above this layer. Zeroed storage is a valid value:
// "nothing installed".
inline constexpr std::size_t vector_storage_bytes = 256;
struct Vector {
    alignas(16) std::uint8_t storage[vector_storage_bytes];
};

// A device error met by `service`: returns the error number the service
// then fails with. `device_error` is the device's own error number.
using DeviceErrorHandler = std::uint16_t (*)(Service service, std::uint8_t device_error);

// The keyboard break. It must not return.
using BreakHandler = void (*)();

// A trap at a place in the code, given as a byte offset from the start of
// the program image. It must not return.
using TrapHandler = void (*)(std::uint32_t image_offset);

inline constexpr std::uint8_t division_trap_vector = 0x00;
inline constexpr std::uint8_t break_vector = 0x23;
inline constexpr std::uint8_t device_error_vector = 0x24;
inline constexpr std::uint8_t overlay_trap_vector = 0x3F;

// Copies the vector's current value out, or puts a saved value back.
void get_vector(std::uint8_t number, Vector& into);
void set_vector(std::uint8_t number, const Vector& from);

// Route one event to a handler of the run-time.
void set_division_trap_handler(TrapHandler handler);
void set_break_handler(BreakHandler handler);
void set_device_error_handler(DeviceErrorHandler handler);
void set_overlay_trap_handler(TrapHandler handler);

// The error number a device error gives while no handler is installed:
// the call fails plainly, with no prompt and no retry.
inline constexpr std::uint16_t unhandled_device_error = 83;

// For a backend: the result of a device error met by `service`.
std::uint16_t device_error(Service service, std::uint8_t device_error);

}  // namespace platform
