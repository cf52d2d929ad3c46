// The keyboard break on a POSIX host: recorded by the SIGINT handler,
// delivered by the file services.
#include "platform/posix/interrupted_calls.h"

#include "platform/host/backend.h"

#include <signal.h>

namespace platform {

namespace {

// Shared with the signal handler, which interrupts this same thread: lock
// free, so that neither side can find the other half way, and relaxed, with
// a signal fence where the order matters, since only the compiler could
// reorder them: no fence of the processor on a file service's way. The
// compiler's atomic operations, not <atomic>: libstdc++'s <atomic> brings
// its locale settings, which are glibc's, and the same code is built on
// musl too.
static_assert(__atomic_always_lock_free(sizeof(int), nullptr));
constexpr int relaxed = __ATOMIC_RELAXED;

void signal_fence() {
    __atomic_signal_fence(__ATOMIC_SEQ_CST);
}

// Breaks recorded and not yet delivered, up to most_breaks_delivered:
// the second is the one that may abandon a write and the one the run-time
// takes at once.
int pending_breaks = 0;

// A posix::CallUnderWay.
int call_under_way = static_cast<int>(posix::CallUnderWay::none);
sigjmp_buf* volatile abandon_point = nullptr;

void set_call(posix::CallUnderWay call) {
    __atomic_store_n(&call_under_way, static_cast<int>(call), relaxed);
}

posix::CallUnderWay call_now() {
    return static_cast<posix::CallUnderWay>(__atomic_load_n(&call_under_way, relaxed));
}

BreakHandler break_handler;

}  // namespace

void posix::record_break(int /*signal*/) {
    // SIGINT is blocked while this runs, and the program only empties the
    // count: no other change can come between the read and the write.
    const int before = __atomic_load_n(&pending_breaks, relaxed);
    if (before < most_breaks_delivered) {
        __atomic_store_n(&pending_breaks, before + 1, relaxed);
    }
    const CallUnderWay call = call_now();
    if (call == CallUnderWay::open || (call == CallUnderWay::write && before > 0)) {
        set_call(CallUnderWay::none);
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
    set_call(call);
    signal_fence();
    // A break that came after the service's own look and before this point
    // found nothing to abandon yet.
    if (call == CallUnderWay::open && __atomic_load_n(&pending_breaks, relaxed) != 0) {
        set_call(CallUnderWay::none);
        return false;
    }
    return true;
}

void posix::leave_call() {
    signal_fence();
    set_call(CallUnderWay::none);
}

void host_backend::deliver_breaks() {
    if (__atomic_load_n(&pending_breaks, relaxed) == 0) {
        return;
    }
    // Emptied first: a break that the handler takes at once ends the
    // program, and the ones recorded with it are over too.
    for (int left = __atomic_exchange_n(&pending_breaks, 0, relaxed); left > 0; --left) {
        if (break_handler != nullptr) {
            break_handler();
        }
    }
}

}  // namespace platform
