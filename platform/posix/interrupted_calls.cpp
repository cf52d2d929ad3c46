// The keyboard break on a POSIX host: recorded by the SIGINT handler,
// delivered by the file services.
#include "platform/posix/interrupted_calls.h"

#include "base/atomic.h"
#include "platform/host/backend.h"

#include <signal.h>

namespace platform {

namespace {

// Shared with the signal handler, which interrupts this same thread: lock
// free, so that neither side can find the other half way, and relaxed, with
// a signal fence where the order matters, since only the compiler could
// reorder them: no fence of the processor on a file service's way.
constexpr auto relaxed = base::MemoryOrder::relaxed;
using base::signal_fence;

// Breaks recorded and not yet delivered, up to most_breaks_delivered:
// the second is the one that may abandon a write and the one the run-time
// takes at once.
base::Atomic<int> pending_breaks{0};
base::Atomic<posix::CallUnderWay> call_under_way{posix::CallUnderWay::none};
static_assert(decltype(pending_breaks)::is_always_lock_free);
static_assert(decltype(call_under_way)::is_always_lock_free);
sigjmp_buf* volatile abandon_point = nullptr;

BreakHandler break_handler;

}  // namespace

void posix::record_break(int /*signal*/) {
    // SIGINT is blocked while this runs, and the program only empties the
    // count: no other change can come between the read and the write.
    const int before = pending_breaks.load(relaxed);
    if (before < most_breaks_delivered) {
        pending_breaks.store(before + 1, relaxed);
    }
    const CallUnderWay call = call_under_way.load(relaxed);
    if (call == CallUnderWay::open || (call == CallUnderWay::write && before > 0)) {
        call_under_way.store(CallUnderWay::none, relaxed);
        // Leaving the handler by a jump: let the next break in, so that a
        // break during the termination can start it again.
        sigset_t self;
        sigemptyset(&self);
        sigaddset(&self, SIGINT);
        sigprocmask(SIG_UNBLOCK, &self, nullptr);
        siglongjmp(*abandon_point, 1);
    }
}

void posix::deliver_breaks_to(BreakHandler handler) {
    break_handler = handler;
}

bool posix::enter_call(sigjmp_buf& point, CallUnderWay call) {
    abandon_point = &point;
    // The point is in place before a break may jump to it.
    signal_fence();
    call_under_way.store(call, relaxed);
    signal_fence();
    // A break that came after the service's own look and before this point
    // found nothing to abandon yet.
    if (call == CallUnderWay::open && pending_breaks.load(relaxed) != 0) {
        call_under_way.store(CallUnderWay::none, relaxed);
        return false;
    }
    return true;
}

void posix::leave_call() {
    signal_fence();
    call_under_way.store(CallUnderWay::none, relaxed);
}

void host_backend::deliver_breaks() {
    if (pending_breaks.load(relaxed) == 0) {
        return;
    }
    // Emptied first: a break that the handler takes at once ends the
    // program, and the ones recorded with it are over too.
    for (int left = pending_breaks.exchange(0, relaxed); left > 0; --left) {
        if (break_handler != nullptr) {
            break_handler();
        }
    }
}

}  // namespace platform
