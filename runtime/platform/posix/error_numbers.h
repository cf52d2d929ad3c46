// How the host's errors become the run-time's error numbers.
#pragma once

#include "runtime/platform/platform.h"

#include <cstdint>

namespace platform::posix {

// The error number `service` fails with for the host error `err`.
std::uint16_t error_number(Service service, int err);

// True for the host errors a write reports when the file can take no more:
// the service then took fewer bytes than it was given.
bool is_full(int err);

}  // namespace platform::posix
