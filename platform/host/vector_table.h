// The vectors on a host without an interrupt table, shared by the host
// backends.
//
// A table here stands in for the machine's. Its vectors 24h (critical
// error) and 3Fh (overlay call) are kept here whole, since no host event
// stands for them: the backend's file services raise the critical error
// themselves (`raise_critical_error`). The vectors a host event stands for
// (00h division trap, 23h keyboard break) are mapped vectors: they belong
// to the backend, which saves and restores the host state behind them
// (platform/host/backend.h); a far pointer of `saved_state_segment` names
// such a saved state.
#pragma once

#include "platform/vectors.h"

#include <stdint.h>

namespace platform::host {

// Far pointers with no address behind them: a saved host state of a
// mapped vector, and the run-time's own handler in a vector kept here.
inline constexpr uint16_t saved_state_segment = 0xFFF0;
inline constexpr uint16_t handler_segment = 0xFFF1;

// For a backend's file services: `service` met the device error
// `device_error`. Returns the result the service fails with, as the
// critical-error vector's handler decides.
uint16_t raise_critical_error(Service service, uint8_t device_error);

}  // namespace platform::host
