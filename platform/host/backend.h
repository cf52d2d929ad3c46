// What each host backend (platform/posix, platform/windows) supplies to the
// shared host code of this folder: the mapped vectors, which a host event
// stands for in place of an interrupt vector, and the delivery of the
// keyboard breaks. The shared code (vector_table.cpp) calls these and
// nothing else of a backend.
#pragma once

#include "platform/vectors.h"

#include <stdint.h>

namespace platform::host_backend {

// Whether a host event stands for vector `number` (the division trap and
// the keyboard break): such a vector is the backend's, not the table's.
bool is_mapped(uint8_t number);

// Records the host state behind a mapped vector and returns the far
// pointer that names it (host::saved_state_segment). A later save of the
// same vector replaces the record.
FarPointer save_mapped(uint8_t number);

// Puts back the host state that `saved` names; any other far pointer
// leaves the host state as it is.
void restore_mapped(uint8_t number, FarPointer saved);

// Delivers the breaks recorded since the last delivery to the break
// handler, one call each, as platform/vectors.h says; the backend's own
// file services call it too. Does nothing when none is pending.
void deliver_breaks();

}  // namespace platform::host_backend
