// The mapped vectors of a POSIX host: the division trap is SIGFPE, the
// keyboard break SIGINT. Their saved values name the signal's whole
// disposition (handler, flags, mask) as this file recorded it; the other
// vectors are kept in the host table.
#include "platform/host/backend.h"
#include "platform/host/vector_table.h"
#include "platform/posix/interrupted_calls.h"

#include <signal.h>
#include <stdint.h>
#include <unistd.h>

// 32-bit ARM without a divide instruction divides in the compiler's
// support library, whose routine for a zero divisor raises SIGFPE on the
// process itself (a signal sent, not a processor trap).
#if defined(__ARM_EABI__) && !defined(__ARM_FEATURE_IDIV)
#define GEN4_DIVISION_RAISES_SIGFPE 1
extern "C" int __aeabi_idiv0(int);
#endif

// Where the program image starts, for trap locations relative to it: its ELF
// header, which the linker names, and which the image's first loaded
// segment begins with. The C library is not asked (dladdr): a static
// program on musl has no loader to answer.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the linker's own name for it
extern "C" const char __ehdr_start[] __attribute__((visibility("hidden")));

namespace platform {

namespace {

// The run-time's handler the division signal leads to.
TrapHandler division_handler;

// The dispositions saved for the two mapped vectors.
struct sigaction saved_division_action;
struct sigaction saved_break_action;

struct sigaction& saved_action(uint8_t number) {
    return number == division_trap_vector ? saved_division_action : saved_break_action;
}

// The signal that stands for a vector, or 0.
int signal_of(uint8_t number) {
    switch (number) {
        case division_trap_vector:
            return SIGFPE;
        case break_vector:
            return SIGINT;
        default:
            return 0;
    }
}

// Whether a SIGFPE was raised by an instruction, rather than sent.
bool is_trap(const siginfo_t* info) {
    switch (info->si_code) {
        case FPE_INTDIV:
        case FPE_INTOVF:
        case FPE_FLTDIV:
        case FPE_FLTOVF:
        case FPE_FLTUND:
        case FPE_FLTRES:
        case FPE_FLTINV:
        case FPE_FLTSUB:
            return true;
        default:
            return false;
    }
}

#ifdef GEN4_DIVISION_RAISES_SIGFPE
// Whether the process sent this SIGFPE to itself, as the support library's
// zero-divisor routine does.
bool is_raised_by_division(const siginfo_t* info) {
    return (info->si_code == SI_TKILL || info->si_code == SI_USER) && info->si_pid == getpid();
}
#endif

// The address of a division trap: the trapping instruction's, or, where
// the support library raises the signal for a zero divisor, that library
// routine's entry point (the signal carries no address of its own).
uintptr_t trap_address(const siginfo_t* info) {
#ifdef GEN4_DIVISION_RAISES_SIGFPE
    if (!is_trap(info)) {
        // Without the bit that marks a Thumb routine: its first instruction.
        return reinterpret_cast<uintptr_t>(&__aeabi_idiv0) & ~uintptr_t{1};
    }
#endif
    return reinterpret_cast<uintptr_t>(info->si_addr);
}

bool is_division(const siginfo_t* info) {
#ifdef GEN4_DIVISION_RAISES_SIGFPE
    if (is_raised_by_division(info)) {
        return true;
    }
#endif
    return is_trap(info);
}

// A division trap. The run-time's handler ends the program from here; the
// trap came from the program's own code, between stream calls. A SIGFPE
// that another process sent is no trap and has no location: it has the
// system's default effect, as any other signal that ends the process.
void on_division_signal(int signal, siginfo_t* info, void* /*context*/) {
    if (!is_division(info)) {
        struct sigaction system_default {};
        system_default.sa_handler = SIG_DFL;
        sigemptyset(&system_default.sa_mask);
        sigaction(signal, &system_default, nullptr);
        raise(signal);  // delivered as this handler returns
        return;
    }
    division_handler(static_cast<uint32_t>(trap_address(info) - reinterpret_cast<uintptr_t>(__ehdr_start)));
}

void take_signal(int signal, struct sigaction& action) {
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

bool host_backend::is_mapped(uint8_t number) {
    return signal_of(number) != 0;
}

FarPointer host_backend::save_mapped(uint8_t number) {
    sigaction(signal_of(number), nullptr, &saved_action(number));
    return {number, host::saved_state_segment};
}

void host_backend::restore_mapped(uint8_t number, FarPointer saved) {
    if (saved == FarPointer{number, host::saved_state_segment}) {
        sigaction(signal_of(number), &saved_action(number), nullptr);
    }
    if (number == break_vector) {
        // A break that came just before the disposition went back.
        host_backend::deliver_breaks();
    }
}

void set_division_trap_handler(TrapHandler handler) {
    division_handler = handler;
    struct sigaction action {};
    action.sa_sigaction = on_division_signal;
    action.sa_flags = SA_SIGINFO;
    take_signal(SIGFPE, action);
}

void set_break_handler(BreakHandler handler) {
    posix::deliver_breaks_to(handler);
    // A process started with the break ignored (a shell's background job,
    // a launcher that shields it) keeps it ignored: the break is not ours
    // to take, and the vector goes back untouched.
    struct sigaction current {};
    // The flag is an int in glibc, unsigned in musl on some machines.
    if (sigaction(SIGINT, nullptr, &current) == 0 && (current.sa_flags & static_cast<int>(SA_SIGINFO)) == 0 &&
        current.sa_handler == SIG_IGN) {
        return;
    }
    // No SA_RESTART: a break must interrupt a call that blocks.
    struct sigaction action {};
    action.sa_handler = posix::record_break;
    take_signal(SIGINT, action);
}

}  // namespace platform
