// How Win32's error codes become the run-time's error numbers.
#pragma once

#include "platform/platform.h"

#include <stdint.h>

namespace platform::windows {

// The error number `service` fails with for the Win32 error `code`
// (GetLastError). A device error goes through the installed critical-error
// handler.
uint16_t error_number(Service service, uint32_t code);

}  // namespace platform::windows
