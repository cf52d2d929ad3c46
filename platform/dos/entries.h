// The backend's interrupt entries (entries.cpp) and the run-time handlers
// they call.
#pragma once

#include "platform/vectors.h"

extern "C" {
// Where each vector points while the run-time has it.
void gen4_dos_division_entry();      // 00h
void gen4_dos_break_entry();         // 23h
void gen4_dos_device_error_entry();  // 24h
void gen4_dos_overlay_entry();       // 3Fh

// The run-time's handlers, called from the entries with 32-bit calls.
extern platform::TrapHandler gen4_dos_division_handler;
extern platform::BreakHandler gen4_dos_break_handler;
extern platform::DeviceErrorHandler gen4_dos_device_error_handler;
extern platform::TrapHandler gen4_dos_overlay_handler;
}
