// The vectors on a host without an interrupt table, shared by the host
// backends.
//
// A table here stands in for the machine's. Its vectors 24h (device error)
// and 3Fh (overlay call) are kept here whole, since no host event plays
// them: the backend's file services raise the device error themselves
// (`device_error`). The vectors that a host event plays (00h division trap,
// 23h keyboard break) belong to the backend, which saves and restores the
// host state behind them; a far pointer of `saved_state_segment` names
// such a saved state.
#pragma once

#include "platform/vectors.h"

#include <stdint.h>

namespace platform {

// For a backend's file services: a device error met by `service`. Returns
// the result the service fails with, as the device-error vector's handler
// decides.
uint16_t device_error(Service service, uint8_t device_error);

namespace host {

// Far pointers with no address behind them: a saved host state of a played
// vector, and the run-time's own entry in a vector kept here.
inline constexpr uint16_t saved_state_segment = 0xFFF0;
inline constexpr uint16_t runtime_entry_segment = 0xFFF1;

// Supplied by the backend, for the vectors its host events play.
bool plays(uint8_t number);
// Records the host state behind the vector; returns the far pointer that
// names it. A later save of the same vector replaces the record.
FarPointer save_played(uint8_t number);
// Puts back the host state that `saved` names; anything else leaves the
// host state as it is.
void restore_played(uint8_t number, FarPointer saved);
// Hands the breaks recorded since the last hand-over to the break handler,
// one call each (platform/vectors.h); the backend's file services call it
// too.
void hand_over_breaks();

}  // namespace host

}  // namespace platform
