// What the start-up code leaves for the rest of the backend.
#pragma once

#include <cstdint>

extern "C" {
// The segment of the program prefix: for a .COM, the program's one segment.
extern std::uint16_t gen4_dos_prefix_segment;
}
