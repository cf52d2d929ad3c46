// How the host's errors become the run-time's error numbers.
#pragma once

#include "platform/platform.h"

#include <stdint.h>

namespace platform::posix {

// The error number `service` fails with for the host error `err`.
uint16_t error_number(Service service, int err);

}  // namespace platform::posix
