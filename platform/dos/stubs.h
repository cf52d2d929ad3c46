// The backend's interrupt stubs (stubs.cpp) and the run-time handlers
// they call.
#pragma once

#include "platform/vectors.h"

extern "C" {
// Where each vector points while the run-time has it.
void gen4_dos_division_stub();        // 00h
void gen4_dos_break_stub();           // 23h
void gen4_dos_critical_error_stub();  // 24h
void gen4_dos_overlay_stub();         // 3Fh

// The run-time's handlers, called from the stubs with 32-bit calls.
extern platform::TrapHandler gen4_dos_division_handler;
extern platform::BreakHandler gen4_dos_break_handler;
extern platform::CriticalErrorHandler gen4_dos_critical_error_handler;
extern platform::TrapHandler gen4_dos_overlay_handler;
}
