// The vectors on a POSIX host: the division trap is SIGFPE, the keyboard
// break SIGINT; a vector with no host counterpart is a slot of this file.
#include "runtime/platform/vectors.h"

#include "runtime/platform/posix/interrupted_calls.h"

#include <dlfcn.h>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// What a vector holds on this host: the run-time's handler, if any, and
// for a vector played by a signal that signal's whole disposition.
struct Slot {
    void* handler;
    bool has_action;
    struct sigaction action;
};
static_assert(sizeof(Slot) <= vector_storage_bytes);

Slot slots[256];

// The signal that plays a vector's part, or 0.
int signal_of(std::uint8_t number) {
    switch (number) {
        case division_trap_vector:
            return SIGFPE;
        case break_vector:
            return SIGINT;
        default:
            return 0;
    }
}

// The state the signal handlers share with the program.
volatile std::sig_atomic_t break_pending = 0;
volatile std::sig_atomic_t call_kind = static_cast<int>(posix::CallKind::none);
sigjmp_buf* volatile abandon_point = nullptr;

// Where the program image starts, for trap places relative to it.
std::uintptr_t image_base = 0;

void on_break_signal(int /*signal*/) {
    const bool again = break_pending != 0;
    break_pending = 1;
    const auto kind = static_cast<posix::CallKind>(call_kind);
    if (kind == posix::CallKind::abandon_on_break ||
        (kind == posix::CallKind::finish_before_break && again)) {
        call_kind = static_cast<int>(posix::CallKind::none);
        // Leaving the handler by a jump: let the next break in, so that a
        // break during the termination can start it again.
        sigset_t self;
        sigemptyset(&self);
        sigaddset(&self, SIGINT);
        sigprocmask(SIG_UNBLOCK, &self, nullptr);
        siglongjmp(*abandon_point, 1);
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

// A division trap. The run-time's handler ends the program from here; the
// trap came from the program's own code, between stream calls. A SIGFPE
// that another process sent is no trap and has no place: it has the
// system's default effect, as any other signal that ends the process.
void on_division_signal(int signal, siginfo_t* info, void* /*context*/) {
    if (!is_trap(info)) {
        struct sigaction system_default {};
        system_default.sa_handler = SIG_DFL;
        sigemptyset(&system_default.sa_mask);
        sigaction(signal, &system_default, nullptr);
        raise(signal);  // delivered as this handler returns
        return;
    }
    auto* const handler = reinterpret_cast<TrapHandler>(slots[division_trap_vector].handler);
    const auto place = reinterpret_cast<std::uintptr_t>(info->si_addr);
    handler(static_cast<std::uint32_t>(place - image_base));
}

void take_signal(int signal, struct sigaction& action) {
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void get_vector(std::uint8_t number, Vector& into) {
    Slot slot = slots[number];
    const int signal = signal_of(number);
    slot.has_action = signal != 0 && sigaction(signal, nullptr, &slot.action) == 0;
    std::memset(into.storage, 0, sizeof into.storage);
    std::memcpy(into.storage, &slot, sizeof slot);
}

void set_vector(std::uint8_t number, const Vector& from) {
    if (number == break_vector) {
        // A break recorded but not yet taken is taken while the run-time's
        // handler is still the one in place.
        posix::act_on_pending_break();
    }
    Slot slot{};
    std::memcpy(&slot, from.storage, sizeof slot);
    const int signal = signal_of(number);
    if (signal != 0 && slot.has_action) {
        sigaction(signal, &slot.action, nullptr);
    }
    if (number == break_vector) {
        // And one that came just before the disposition went back.
        posix::act_on_pending_break();
    }
    slots[number] = slot;
}

void set_division_trap_handler(TrapHandler handler) {
    Dl_info image{};
    if (dladdr(reinterpret_cast<void*>(&set_division_trap_handler), &image) != 0) {
        image_base = reinterpret_cast<std::uintptr_t>(image.dli_fbase);
    }
    slots[division_trap_vector].handler = reinterpret_cast<void*>(handler);
    struct sigaction action {};
    action.sa_sigaction = on_division_signal;
    action.sa_flags = SA_SIGINFO;
    take_signal(SIGFPE, action);
}

void set_break_handler(BreakHandler handler) {
    slots[break_vector].handler = reinterpret_cast<void*>(handler);
    // No SA_RESTART: a break must interrupt a call that blocks.
    struct sigaction action {};
    action.sa_handler = on_break_signal;
    take_signal(SIGINT, action);
}

void set_device_error_handler(DeviceErrorHandler handler) {
    slots[device_error_vector].handler = reinterpret_cast<void*>(handler);
}

void set_overlay_trap_handler(TrapHandler handler) {
    slots[overlay_trap_vector].handler = reinterpret_cast<void*>(handler);
}

std::uint16_t device_error(Service service, std::uint8_t device_error) {
    auto* const handler = reinterpret_cast<DeviceErrorHandler>(slots[device_error_vector].handler);
    return handler != nullptr ? handler(service, device_error) : unhandled_device_error;
}

bool posix::enter_call(sigjmp_buf& point, CallKind kind) {
    abandon_point = &point;
    call_kind = static_cast<int>(kind);
    // A break that came after the service's own look and before this point
    // found nothing to abandon yet.
    if (kind == CallKind::abandon_on_break && break_pending != 0) {
        call_kind = static_cast<int>(CallKind::none);
        return false;
    }
    return true;
}

void posix::leave_call() {
    call_kind = static_cast<int>(CallKind::none);
}

void posix::act_on_pending_break() {
    if (break_pending == 0) {
        return;
    }
    break_pending = 0;
    auto* const handler = reinterpret_cast<BreakHandler>(slots[break_vector].handler);
    if (handler != nullptr) {
        handler();
    }
}

}  // namespace platform
