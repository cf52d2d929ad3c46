// The vectors a Windows host plays.
//
// 00h stands for this backend's vectored exception handler, registered or
// not, which an integer division trap (EXCEPTION_INT_DIVIDE_BY_ZERO,
// EXCEPTION_INT_OVERFLOW) reaches first, on any thread: ahead of every
// frame handler, such as the one the start-up code puts around the main
// thread, which would let a raised overflow go on. 23h stands for the
// console control routine of this backend, registered or not. Their saved
// values name that host state as this file recorded it, and putting one
// back gives the list of exception handlers, and the console's list of
// routines, back exactly; the unhandled-exception filter is never changed.
// The other vectors are kept in the host table.
#include "platform/host/vector_table.h"

#include "platform/windows/console_break.h"
#include "platform/windows/win32.h"

#include <atomic>

namespace platform {

namespace {

// The run-time's handler the division handler leads to.
std::atomic<TrapHandler> division_entry{nullptr};

// The division handler's registration, null when it is not registered.
void* division_registration;

// The host state saved for the two played vectors.
struct SavedDivision {
    TrapHandler entry;
    bool registered;  // the division handler registered
} saved_division;
struct SavedBreak {
    BreakHandler entry;
    bool console_routine;  // the backend's console routine registered
} saved_break;

bool console_routine_registered;

// Control threads inside the console routine. The system holds the
// console's lock of control routines while it runs one, so the main thread
// cannot change that list then (it would wait on the lock for ever): it
// asks the control thread, which holds the lock, to make the change.
std::atomic<int> threads_in_routine{0};
enum class ListChange : int { none, add, remove, done };
std::atomic<ListChange> list_change{ListChange::none};

// The break handler, read by the control thread as well.
std::atomic<BreakHandler> installed_break{nullptr};

// Breaks the control routine has recorded, and the count the main thread
// had seen when it last took one.
std::atomic<std::uint32_t> breaks_raised{0};
std::atomic<std::uint32_t> breaks_taken{0};

// The thread that installed the break handler, where the run-time runs.
std::atomic<HANDLE> main_thread{nullptr};
std::atomic<bool> main_writing{false};

constexpr DWORD poll_ms = 10;

LONG WINAPI division_handler(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    const TrapHandler handler = division_entry.load();
    if (handler != nullptr && (code == EXCEPTION_INT_DIVIDE_BY_ZERO || code == EXCEPTION_INT_OVERFLOW)) {
        // The faulting instruction, as a byte offset from the image base.
        const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
        const auto at = reinterpret_cast<std::uintptr_t>(info->ExceptionRecord->ExceptionAddress);
        handler(static_cast<std::uint32_t>(at - base));
    }
    return EXCEPTION_CONTINUE_SEARCH;  // no division trap: the next handler decides
}

void register_division_handler(bool registered) {
    if (registered && division_registration == nullptr) {
        division_registration = AddVectoredExceptionHandler(1, division_handler);
    } else if (!registered && division_registration != nullptr) {
        RemoveVectoredExceptionHandler(division_registration);
        division_registration = nullptr;
    }
}

bool change_console_list(bool add) {
    return SetConsoleCtrlHandler(windows::console_control, add ? TRUE : FALSE) != FALSE;
}

// On a control thread in the routine: makes the change the main thread
// asked for.
void serve_list_change() {
    const ListChange change = list_change.load();
    if (change == ListChange::add || change == ListChange::remove) {
        change_console_list(change == ListChange::add);
        list_change.store(ListChange::done);
    }
}

void register_console_routine(bool registered) {
    if (registered == console_routine_registered) {
        return;
    }
    if (threads_in_routine.load() > 0) {
        list_change.store(registered ? ListChange::add : ListChange::remove);
        while (list_change.load() != ListChange::done && threads_in_routine.load() > 0) {
            Sleep(1);
        }
        if (list_change.exchange(ListChange::none) == ListChange::done) {
            console_routine_registered = registered;
            return;
        }
    }
    if (change_console_list(registered)) {
        console_routine_registered = registered;
    }
}

// True once the main thread has taken break number `number`.
// Compared as a signed difference, so that the answer stays right when
// the counters wrap around.
bool taken(std::uint32_t number) {
    return static_cast<std::int32_t>(breaks_taken.load() - number) >= 0;
}

}  // namespace

bool host::plays(std::uint8_t number) {
    return number == division_trap_vector || number == break_vector;
}

FarPointer host::save_played(std::uint8_t number) {
    if (number == division_trap_vector) {
        saved_division = {division_entry.load(), division_registration != nullptr};
    } else {
        saved_break = {installed_break.load(), console_routine_registered};
    }
    return {number, saved_state_segment};
}

void host::restore_played(std::uint8_t number, FarPointer saved) {
    if (saved != FarPointer{number, saved_state_segment}) {
        return;
    }
    if (number == division_trap_vector) {
        division_entry.store(saved_division.entry);
        register_division_handler(saved_division.registered);
    } else {
        installed_break.store(saved_break.entry);
        register_console_routine(saved_break.console_routine);
    }
}

void host::take_pending_break() {
    windows::act_on_pending_break();
}

void set_division_trap_handler(TrapHandler handler) {
    division_entry.store(handler);
    register_division_handler(true);
}

void set_break_handler(BreakHandler handler) {
    if (main_thread.load() == nullptr) {
        HANDLE self = nullptr;
        if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                            DUPLICATE_SAME_ACCESS) != FALSE) {
            main_thread.store(self);
        }
    }
    installed_break.store(handler);
    register_console_routine(true);
}

namespace windows {

BOOL WINAPI console_control(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;  // not a keyboard break: the next routine decides
    }
    threads_in_routine.fetch_add(1);
    if (installed_break.load() == nullptr) {
        // None is routed here (the vectors are being given back): the
        // process's own handling decides.
        threads_in_routine.fetch_sub(1);
        return FALSE;
    }
    // From here on this thread never returns: the main thread ends the
    // process, and until then the event must not go back to the system,
    // which could let the process go on. (It may also have taken this
    // routine off the console's list meanwhile.)
    const std::uint32_t mine = breaks_raised.fetch_add(1) + 1;
    DWORD waited = 0;
    for (;;) {
        serve_list_change();
        const bool waiting = !taken(mine) && installed_break.load() != nullptr;
        if (waiting && (!main_writing.load() || waited >= write_grace_ms)) {
            CancelSynchronousIo(main_thread.load());
        }
        Sleep(poll_ms);
        waited += poll_ms;
    }
}

bool break_waiting() {
    return breaks_raised.load() != breaks_taken.load() && installed_break.load() != nullptr;
}

void act_on_pending_break() {
    const std::uint32_t raised = breaks_raised.load();
    if (raised == breaks_taken.load()) {
        return;
    }
    const BreakHandler handler = installed_break.load();
    if (handler == nullptr) {
        return;
    }
    breaks_taken.store(raised);
    handler();
}

void begin_write() {
    main_writing.store(true);
}

void end_write() {
    main_writing.store(false);
}

}  // namespace windows

}  // namespace platform
