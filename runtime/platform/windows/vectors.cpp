// The vectors on a Windows host.
//
// 00h stands for the process's unhandled-exception filter, which an integer
// division trap (EXCEPTION_INT_DIVIDE_BY_ZERO, EXCEPTION_INT_OVERFLOW)
// reaches; 23h for the console control routine of this backend, registered
// or not. Their saved values hold that host state and putting one back
// gives the filter, and the console's list of routines, back exactly. The
// other numbers have no host counterpart and are slots of a table.
#include "runtime/platform/vectors.h"

#include "runtime/platform/windows/console_break.h"
#include "runtime/platform/windows/win32.h"

#include <atomic>
#include <cstring>

namespace platform {

namespace {

// What a vector holds on this host.
struct Slot {
    void* handler;                             // the run-time's handler routed here, or a saved value
    LPTOP_LEVEL_EXCEPTION_FILTER host_filter;  // 00h: the process's filter
    bool console_routine;                      // 23h: the backend's console routine registered
};
static_assert(sizeof(Slot) <= vector_storage_bytes);

Slot slots[256];

// The filter the division trap filter replaced; exceptions that are no
// division trap go on to it.
LPTOP_LEVEL_EXCEPTION_FILTER chained_filter;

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

LPTOP_LEVEL_EXCEPTION_FILTER current_filter() {
    const LPTOP_LEVEL_EXCEPTION_FILTER current = SetUnhandledExceptionFilter(nullptr);
    SetUnhandledExceptionFilter(current);
    return current;
}

LONG WINAPI division_filter(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    auto* const handler = reinterpret_cast<TrapHandler>(slots[division_trap_vector].handler);
    if (handler != nullptr && (code == EXCEPTION_INT_DIVIDE_BY_ZERO || code == EXCEPTION_INT_OVERFLOW)) {
        // The faulting instruction, as a byte offset from the image base.
        const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
        const auto at = reinterpret_cast<std::uintptr_t>(info->ExceptionRecord->ExceptionAddress);
        handler(static_cast<std::uint32_t>(at - base));
    }
    return chained_filter != nullptr ? chained_filter(info) : EXCEPTION_CONTINUE_SEARCH;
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

void set_break(BreakHandler handler) {
    slots[break_vector].handler = reinterpret_cast<void*>(handler);
    installed_break.store(handler);
}

// True once the main thread has taken break number `number`.
bool taken(std::uint32_t number) {
    return static_cast<std::int32_t>(breaks_taken.load() - number) >= 0;
}

}  // namespace

void get_vector(std::uint8_t number, Vector& into) {
    Slot value = slots[number];
    if (number == division_trap_vector) {
        value.host_filter = current_filter();
    }
    if (number == break_vector) {
        value.console_routine = console_routine_registered;
    }
    std::memset(into.storage, 0, sizeof into.storage);
    std::memcpy(into.storage, &value, sizeof value);
}

void set_vector(std::uint8_t number, const Vector& from) {
    if (number == break_vector) {
        // A break recorded but not yet taken is taken while the run-time's
        // handler is still the one in place.
        windows::act_on_pending_break();
    }
    Slot value;
    std::memcpy(&value, from.storage, sizeof value);
    slots[number] = value;
    if (number == division_trap_vector) {
        SetUnhandledExceptionFilter(value.host_filter);
    }
    if (number == break_vector) {
        installed_break.store(reinterpret_cast<BreakHandler>(value.handler));
        register_console_routine(value.console_routine);
    }
}

void set_division_trap_handler(TrapHandler handler) {
    slots[division_trap_vector].handler = reinterpret_cast<void*>(handler);
    const LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(division_filter);
    if (previous != division_filter) {
        chained_filter = previous;
    }
}

void set_break_handler(BreakHandler handler) {
    if (main_thread.load() == nullptr) {
        HANDLE self = nullptr;
        if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                            DUPLICATE_SAME_ACCESS) != FALSE) {
            main_thread.store(self);
        }
    }
    set_break(handler);
    register_console_routine(true);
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
