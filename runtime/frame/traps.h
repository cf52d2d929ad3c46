// The events the run-time takes over while a program runs, and the saving
// and giving back of every vector it manages.
#pragma once

#include "base/array.h"
#include "platform/platform.h"
#include "platform/vectors.h"

#include <stdint.h>

namespace runtime {

// Every vector the run-time saves and gives back. It takes over four (00h,
// 23h, 24h, 3Fh); the other fifteen (02h and 75h of the coprocessor, 1Bh
// the BIOS break, 21h DOS, 34h to 3Eh floating-point emulation) it never
// changes, and keeps in the list so that every program saves and gives back
// the same vectors, in the same order, whatever parts of the run-time it
// uses.
inline constexpr base::Array<uint8_t, 19> vector_list{
    0x00, 0x02, 0x1B, 0x21, 0x23, 0x24, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75,
};

// Slot k holds what vector_list[k] held before install_traps.
extern base::Array<platform::FarPointer, vector_list.size()> saved_vectors;

// The keyboard break's vector is set first and given back last.
void install_traps();
void restore_vectors();

// Only the platform layer calls the handlers. The overlay trap's is
// installed though the programs have no overlays, so that a program takes
// over the same four vectors whatever it uses.
[[noreturn]] void division_trap_handler(uint32_t image_offset);
[[noreturn]] void overlay_trap_handler(uint32_t image_offset);

// The service that met a device error fails at once with the result this
// returns: no prompt, no retry.
uint16_t critical_error_handler(platform::Service service, uint8_t device_error);

// The keyboard break ends the program at once with 255, except during a
// write: the stream has already let go of those bytes, so the break is
// deferred and taken as the write returns (the stream's bracket,
// runtime/stream/stream_backing.h, defined with these handlers), and the
// call goes on. A second break while one is deferred is taken at once.
// When a backend delivers a break, and which calls a break may end, is
// the platform layer's rule (platform/vectors.h). Returns only when the
// break is deferred.
void break_handler();

}  // namespace runtime
