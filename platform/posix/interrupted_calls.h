// How a file service meets a signal.
//
// A call that a signal interrupts (EINTR) has not failed: it is made again.
// A keyboard break is never acted on inside the signal handler: the handler
// records it, and the file services deliver it on the program's own
// stack, where running the termination is safe, as soon as the call they
// are in allows:
//   - a create, an open or a close delivers it before the call, and a
//     create or open that blocks (a FIFO nobody opens) is abandoned at
//     once, closing what it opened if the open had returned;
//   - a write first finishes its bytes, which the stream has already let go
//     of, and delivers the breaks after; only a second break abandons it,
//     and never a write to a regular file, which always finishes.
#pragma once

#include "platform/vectors.h"

#include <setjmp.h>

namespace platform::posix {

// The call a break may end.
enum class CallUnderWay : int {
    none,
    open,   // a create or an open: the first break abandons it
    write,  // a write that may block for ever: the second break abandons it
};

// The SIGINT handler.
void record_break(int signal);

// The handler recorded breaks are delivered to, or none.
void deliver_breaks_to(BreakHandler handler);

// For breakable_call only. enter_call returns false when a break already
// abandons the call before it starts.
bool enter_call(sigjmp_buf& abandon_point, CallUnderWay call);
void leave_call();

// Runs `body` so that a break can abandon it as `call` says; returns false
// when a break did. The break is then recorded: deliver it.
template <typename Body>
bool breakable_call(CallUnderWay call, Body body) {
    // The signal mask is not saved: that would cost a system call on every
    // file service. The break handler unblocks its signal itself.
    sigjmp_buf abandon_point;
    if (sigsetjmp(abandon_point, 0) != 0) {
        return false;
    }
    if (!enter_call(abandon_point, call)) {
        return false;
    }
    body();
    leave_call();
    return true;
}

}  // namespace platform::posix
