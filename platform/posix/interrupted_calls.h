// How a file service meets a signal.
//
// A call that a signal interrupts (EINTR) has not failed: it is made again.
// A keyboard break is never acted on inside the signal handler: the handler
// records it, and the service acts on it on the program's own stack, where
// running the termination is safe, as soon as the call it is in allows:
//   - a create, an open or a close takes the break before the call, and a
//     create or open that blocks (a FIFO nobody opens) is abandoned at once,
//     closing what it opened if the open had returned;
//   - a write first finishes its bytes, which the stream has already let go
//     of, and takes the break after; only a second break abandons it, and
//     never a write to a regular file, which always finishes.
#pragma once

#include <csetjmp>

namespace platform::posix {

enum class CallKind : int {
    none,
    abandon_on_break,     // a break ends the call at once
    finish_before_break,  // a second break ends the call
};

// Runs the break handler when a break is pending; returns when none is.
void act_on_pending_break();

// For breakable_call only. enter_call returns false when a break already
// abandons the call before it starts.
bool enter_call(sigjmp_buf& abandon_point, CallKind kind);
void leave_call();

// Runs `body` so that a break can abandon it as `kind` says; returns false
// when a break did. The break is then pending: act on it.
template <typename Body>
bool breakable_call(CallKind kind, Body body) {
    // The signal mask is not saved: that would cost a system call on every
    // file service. The break handler unblocks its signal itself.
    sigjmp_buf abandon_point;
    if (sigsetjmp(abandon_point, 0) != 0) {
        return false;
    }
    if (!enter_call(abandon_point, kind)) {
        return false;
    }
    body();
    leave_call();
    return true;
}

}  // namespace platform::posix
