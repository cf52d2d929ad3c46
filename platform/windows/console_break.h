// The keyboard break on Windows: Ctrl-C and Ctrl-Break reach the process as
// console control events, each on a thread the system starts for it.
//
// That thread never touches the stream and never runs the break handler:
// it records the break and makes the main thread deliver it, at the
// start of its next platform call, or right after the one it is in. A call
// that blocks (a write to a pipe nobody reads, a create that waits on a
// device or a share) is interrupted with CancelSynchronousIo, again and
// again until the main thread has delivered the break, so that no race
// can leave it blocked. A write under way is first given a short time to
// finish, so that its bytes are not lost when it can. The control thread
// then waits for the process to end: returning from the control routine
// would let the system go on with the process.
//
// The system holds the console's lock of control routines while a routine
// runs, so while a control thread waits here the main thread cannot add or
// remove a routine itself: when the vectors are given back, the waiting
// control thread takes the backend's routine off the list for it.
#pragma once

#include "platform/vectors.h"
#include "platform/windows/win32.h"

#include <stdint.h>

namespace platform::windows {

// How long a write under way may go on after a break before it is
// interrupted.
inline constexpr uint32_t write_grace_ms = 200;

// The console control routine the break vector registers.
BOOL WINAPI console_control(DWORD event);

// The handler breaks are delivered to; none while the vectors are given back,
// and the routine then hands the event on.
BreakHandler break_handler();
void deliver_breaks_to(BreakHandler handler);

// As the vectors go back: puts the `saved` handler in the place of the
// one in place, and delivers the breaks recorded while that one was in
// place to it, the last of them too, recorded as the handler changed.
void give_back_break_handler(BreakHandler saved);

// Takes the calling thread, the first time, as the main thread, whose calls
// a break interrupts.
void take_main_thread();

// Whether the control routine is on the console's list, and putting it on
// or taking it off.
bool console_routine_registered();
void register_console_routine(bool registered);

// True when a break is recorded, not yet delivered, and there is a
// handler to hand it to.
bool break_pending();

// Bracket the main thread's writes, during which a break waits the grace.
void begin_write();
void end_write();

}  // namespace platform::windows
