#include "platform/windows/console_break.h"

#include "base/atomic.h"
#include "base/min.h"
#include "platform/host/backend.h"

namespace platform {

namespace {

bool routine_registered;

// Control threads inside the console routine. The system holds the
// console's lock of control routines while it runs one, so the main thread
// cannot change that list then (it would wait on the lock for ever): it
// asks the control thread, which holds the lock, to make the change.
base::Atomic<int> threads_in_routine{0};
// Control threads between their look at the handler and their record of
// the break: a few instructions.
base::Atomic<int> threads_recording{0};
enum class ListChange : int { none, add, remove, done };
base::Atomic<ListChange> list_change{ListChange::none};

// Read by the control threads as well.
base::Atomic<BreakHandler> installed_break{nullptr};

// Running numbers: the breaks the control routine has recorded, and the
// number the main thread had reached when it last delivered them.
base::Atomic<uint32_t> breaks_raised{0};
base::Atomic<uint32_t> breaks_delivered{0};

// The thread that installed the break handler, where the run-time runs.
base::Atomic<HANDLE> main_thread{nullptr};
base::Atomic<bool> write_under_way{false};

// A control thread wakes every 10 ms until its break is delivered:
// CancelSynchronousIo reaches only the call under way, and the main thread
// may begin another just after one was interrupted, so it is made again;
// a change of the routine list asked meanwhile is made at the next wake,
// and the wakes count the write's grace. Short enough that a break is
// acted on at once to a user, long enough to cost the process nothing.
constexpr DWORD poll_ms = 10;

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

// True once the main thread has delivered break number `number`.
// Compared as a signed difference, so that the answer stays right when
// the counters wrap around.
bool delivered(uint32_t number) {
    return static_cast<int32_t>(breaks_delivered.load() - number) >= 0;
}

// Delivers the breaks recorded since the last delivery to the handler
// `handler_of()` gives, asked only when there are some; none when there is
// no handler.
template <typename HandlerOf>
[[gnu::always_inline]] inline void deliver_recorded(HandlerOf handler_of) {
    const uint32_t recorded = breaks_raised.load();
    const uint32_t delivered_so_far = breaks_delivered.load();
    if (recorded == delivered_so_far) {
        return;
    }
    const BreakHandler handler = handler_of();
    if (handler == nullptr) {
        return;
    }
    // All of them first: a break that the handler takes at once ends the
    // program, and the ones recorded with it are over too.
    breaks_delivered.store(recorded);
    const uint32_t calls = base::min<uint32_t>(recorded - delivered_so_far, most_breaks_delivered);
    for (uint32_t k = 0; k < calls; ++k) {
        handler();
    }
}

}  // namespace

BreakHandler windows::break_handler() {
    return installed_break.load();
}

void windows::deliver_breaks_to(BreakHandler handler) {
    installed_break.store(handler);
}

void windows::give_back_break_handler(BreakHandler saved) {
    const BreakHandler replaced = installed_break.exchange(saved);
    // A control thread that found the replaced handler in place records
    // its break in a moment; that break is the replaced handler's.
    while (threads_recording.load() > 0) {
        Sleep(0);
    }
    deliver_recorded([replaced] { return replaced; });
}

void windows::take_main_thread() {
    if (main_thread.load() == nullptr) {
        HANDLE self = nullptr;
        if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                            DUPLICATE_SAME_ACCESS) != FALSE) {
            main_thread.store(self);
        }
    }
}

bool windows::console_routine_registered() {
    return routine_registered;
}

void windows::register_console_routine(bool registered) {
    if (registered == routine_registered) {
        return;
    }
    if (threads_in_routine.load() > 0) {
        list_change.store(registered ? ListChange::add : ListChange::remove);
        // The control thread serves the change within its next poll; a
        // millisecond's sleep lets it run without spinning the main thread.
        while (list_change.load() != ListChange::done && threads_in_routine.load() > 0) {
            Sleep(1);
        }
        if (list_change.exchange(ListChange::none) == ListChange::done) {
            routine_registered = registered;
            return;
        }
    }
    if (change_console_list(registered)) {
        routine_registered = registered;
    }
}

BOOL WINAPI windows::console_control(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;  // not a keyboard break: the next routine decides
    }
    threads_in_routine.fetch_add(1);
    threads_recording.fetch_add(1);
    if (installed_break.load() == nullptr) {
        // None is routed here (the vectors are being given back): the
        // process's own handling decides.
        threads_recording.fetch_sub(1);
        threads_in_routine.fetch_sub(1);
        return FALSE;
    }
    // From here on this thread never returns: the main thread ends the
    // process, and until then the event must not go back to the system,
    // which could let the process go on. (It may also have taken this
    // routine off the console's list meanwhile.)
    const uint32_t mine = breaks_raised.fetch_add(1) + 1;
    threads_recording.fetch_sub(1);
    DWORD waited = 0;
    for (;;) {
        serve_list_change();
        const bool waiting = !delivered(mine) && installed_break.load() != nullptr;
        if (waiting && (!write_under_way.load() || waited >= write_grace_ms)) {
            CancelSynchronousIo(main_thread.load());
        }
        Sleep(poll_ms);
        waited += poll_ms;
    }
}

bool windows::break_pending() {
    return breaks_raised.load() != breaks_delivered.load() && installed_break.load() != nullptr;
}

void host_backend::deliver_breaks() {
    deliver_recorded([] { return installed_break.load(); });
}

void windows::begin_write() {
    write_under_way.store(true);
}

void windows::end_write() {
    write_under_way.store(false);
}

}  // namespace platform
