// What the start-up code leaves for the rest of the backend.
#pragma once

#include <stdint.h>

extern "C" {
// The segment of the program prefix: for a .COM, the program's one segment.
extern uint16_t gen4_dos_prefix_segment;
}
