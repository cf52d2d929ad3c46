// Where the machine's events are routed.
//
// The run-time numbers the events it cares about as the machine does and
// keeps one vector for each number: 00h division trap, 23h keyboard break,
// 24h critical error (a device error during a file service), 3Fh overlay
// call, and fifteen more that it only saves and gives back
// (runtime/frame/traps.h says why). A vector holds
// a far pointer; on MS-DOS that is the real interrupt vector. A host
// without an interrupt table keeps a table of its own in its place. There
// the vectors a host event stands for (the division trap and the keyboard
// break: a signal's disposition, or an exception handler and a console
// routine) are mapped vectors, each holding a far pointer that names the
// host state the backend saved for it (platform/host/).
#pragma once

#include "platform/platform.h"

#include <stdint.h>

namespace platform {

// A saved vector: offset first, then segment, as the machine stores it.
struct FarPointer {
    uint16_t offset;
    uint16_t segment;

    friend constexpr bool operator==(FarPointer, FarPointer) = default;
};

// The critical error: a device error met by `service`. Returns the result
// the service then fails with. `device_error` is the device's own error
// number.
using CriticalErrorHandler = uint16_t (*)(Service service, uint8_t device_error);

// The keyboard break, and the rule every backend keeps with it.
//
// The handler either ends the program (it does not return) or returns,
// and then the break is deferred: the call in progress goes on as if no
// break had come, and the run-time takes the break as that call returns.
// The run-time defers a break only during a write, whose bytes the stream
// has already let go of; a second break while one is deferred is taken at
// once.
//
// A backend hands every break to the handler on the program's own stack
// (never from a signal handler, never on another thread), one call per
// break and in the order they came, at the first moment its system lets
// it: before a call, inside it, or as it returns. Two breaks say all the
// rule can tell, so a backend may count no further; once a call does not
// return, the breaks recorded with it are over.
//
// A break may end a call only where the system would not finish it by
// itself, and when is each system's:
//   - POSIX: a create or an open that blocks is abandoned at its first
//     break; a write to anything but a regular file (a pipe, a terminal)
//     at its second, the first deferred; a write to a regular file always
//     finishes. The breaks are delivered before every file service but
//     a write, and as a create, an open or a write is left.
//   - Windows: a call under way is interrupted at once, except a write,
//     which first gets 200 ms to finish. The breaks are delivered before
//     every file service but a write, and as a create, an open, a read or
//     a write returns.
//   - MS-DOS: DOS decides. It raises the break inside its own services and
//     delivers it there; when the handler returns, DOS goes on with the
//     call, and a second break during it is taken at once.
using BreakHandler = void (*)();

// The most breaks a backend needs to count and deliver at one moment.
inline constexpr int most_breaks_delivered = 2;

// A trap at a location in the code, given as a byte offset from the start
// of the program image. It must not return.
using TrapHandler = void (*)(uint32_t image_offset);

inline constexpr uint8_t division_trap_vector = 0x00;
inline constexpr uint8_t break_vector = 0x23;
inline constexpr uint8_t critical_error_vector = 0x24;
inline constexpr uint8_t overlay_trap_vector = 0x3F;

FarPointer get_vector(uint8_t number);
void set_vector(uint8_t number, FarPointer to);

// Point one event's vector at the backend's own handler for it (on MS-DOS
// an interrupt stub), which calls the run-time's handler.
void set_division_trap_handler(TrapHandler handler);
void set_break_handler(BreakHandler handler);
void set_critical_error_handler(CriticalErrorHandler handler);
void set_overlay_trap_handler(TrapHandler handler);

}  // namespace platform
