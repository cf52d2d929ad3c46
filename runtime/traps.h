// The events the run-time takes over while a program runs, and the saving
// and giving back of every vector it manages.
#pragma once

#include "runtime/code_location.h"
#include "runtime/platform/platform.h"
#include "runtime/platform/vectors.h"

#include <array>
#include <cstdint>

inline constexpr std::array<std::uint8_t, 19> vector_list{
    0x00, 0x02, 0x1B, 0x21, 0x23, 0x24, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75,
};

// Entry k holds what vector_list[k] held before install_traps.
extern std::array<platform::FarPointer, vector_list.size()> saved_vectors;

// Saves all the vectors, then routes the four events to the handlers below.
void install_traps();

// Puts every saved vector back.
void restore_vectors();

// The handlers; only the platform calls them.
[[noreturn]] void division_trap_handler(std::uint32_t image_offset);

// The keyboard break ends the program at once with 255, except during a
// write: the stream has already let go of those bytes, so the break waits
// and is taken as the write returns (`end_write`), and the call goes on.
// A second break while one waits is taken at once. Returns only when the
// break waits.
void break_handler();

// Bracket every write of a stream function: a break that waited is taken
// in `end_write`.
void begin_write();
void end_write();
std::uint16_t critical_error_handler(platform::Service service, std::uint8_t device_error);
[[noreturn]] void overlay_trap_handler(std::uint32_t image_offset);

// How a place in the host's code, as a byte offset from the start of the
// image, becomes a code place as the processor sees it: the offset is
// split as linear = segment * 16 + offset with the offset below 10000h.
// A place beyond the first MiB, which segment and offset cannot hold, is
// FFFF:FFFF.
CodeLocation image_place(std::uint32_t image_offset);
inline constexpr std::uint32_t max_image_place = 0xFFFFF;
