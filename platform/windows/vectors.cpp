// The mapped vectors of a Windows host.
//
// 00h stands for this backend's vectored exception handler, registered or
// not, which an integer division trap (EXCEPTION_INT_DIVIDE_BY_ZERO,
// EXCEPTION_INT_OVERFLOW) reaches first, on any thread: ahead of every
// frame-based handler, such as the one the start-up code puts around the
// main thread, which would let a raised overflow go on. 23h stands for the
// console control routine of this backend, registered or not. Their saved
// values name that host state as this file recorded it, and putting one
// back gives the list of exception handlers, and the console's list of
// routines, back exactly; the unhandled-exception filter is never changed.
// The other vectors are kept in the host table.
#include "platform/host/backend.h"
#include "platform/host/vector_table.h"

#include "base/atomic.h"
#include "platform/windows/console_break.h"
#include "platform/windows/win32.h"

namespace platform {

namespace {

// The run-time's handler the division handler leads to.
base::Atomic<TrapHandler> division_handler{nullptr};

// The division handler's registration, null when it is not registered.
void* division_registration;

// The host state saved for the two mapped vectors.
struct SavedDivision {
    TrapHandler handler;
    bool registered;  // the division handler registered
} saved_division;
struct SavedBreak {
    BreakHandler handler;
    bool console_routine;  // the backend's console routine registered
} saved_break;

LONG WINAPI on_exception(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    const TrapHandler handler = division_handler.load();
    if (handler != nullptr && (code == EXCEPTION_INT_DIVIDE_BY_ZERO || code == EXCEPTION_INT_OVERFLOW)) {
        // The faulting instruction, as a byte offset from the image base.
        const auto base = reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr));
        const auto at = reinterpret_cast<uintptr_t>(info->ExceptionRecord->ExceptionAddress);
        handler(static_cast<uint32_t>(at - base));
    }
    return EXCEPTION_CONTINUE_SEARCH;  // no division trap: the next handler decides
}

void register_division_handler(bool registered) {
    if (registered && division_registration == nullptr) {
        division_registration = AddVectoredExceptionHandler(1, on_exception);
    } else if (!registered && division_registration != nullptr) {
        RemoveVectoredExceptionHandler(division_registration);
        division_registration = nullptr;
    }
}

}  // namespace

bool host_backend::is_mapped(uint8_t number) {
    return number == division_trap_vector || number == break_vector;
}

FarPointer host_backend::save_mapped(uint8_t number) {
    if (number == division_trap_vector) {
        saved_division = {division_handler.load(), division_registration != nullptr};
    } else {
        saved_break = {windows::break_handler(), windows::console_routine_registered()};
    }
    return {number, host::saved_state_segment};
}

void host_backend::restore_mapped(uint8_t number, FarPointer saved) {
    if (saved != FarPointer{number, host::saved_state_segment}) {
        return;
    }
    if (number == division_trap_vector) {
        division_handler.store(saved_division.handler);
        register_division_handler(saved_division.registered);
    } else {
        windows::give_back_break_handler(saved_break.handler);
        windows::register_console_routine(saved_break.console_routine);
    }
}

void set_division_trap_handler(TrapHandler handler) {
    division_handler.store(handler);
    register_division_handler(true);
}

void set_break_handler(BreakHandler handler) {
    windows::take_main_thread();
    windows::deliver_breaks_to(handler);
    windows::register_console_routine(true);
}

}  // namespace platform
