// Saving and giving back the vectors on Windows, in this process: the
// exception handling and the console's control routines are exactly what
// they were once the run-time gives them back.
#include "platform/host/vector_table.h"
#include "platform/windows/console_break.h"
#include "platform/windows/win32.h"
#include "runtime/frame/traps.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace runtime;

namespace {

LONG WINAPI own_filter(EXCEPTION_POINTERS*) {
    return EXCEPTION_CONTINUE_SEARCH;
}

BOOL WINAPI own_control(DWORD) {
    return FALSE;
}

LPTOP_LEVEL_EXCEPTION_FILTER current_filter() {
    const LPTOP_LEVEL_EXCEPTION_FILTER current = SetUnhandledExceptionFilter(nullptr);
    SetUnhandledExceptionFilter(current);
    return current;
}

// True when `routine` is in the console's list; it stays there.
bool registered(PHANDLER_ROUTINE routine) {
    if (SetConsoleCtrlHandler(routine, FALSE) == FALSE) {
        return false;
    }
    SetConsoleCtrlHandler(routine, TRUE);
    return true;
}

TEST(Vectors, GivingThemBackRestoresTheFilterTheControlRoutinesAndEverySlot) {
    const LPTOP_LEVEL_EXCEPTION_FILTER before_test = SetUnhandledExceptionFilter(own_filter);
    ASSERT_NE(SetConsoleCtrlHandler(own_control, TRUE), FALSE);
    ASSERT_FALSE(registered(platform::windows::console_control));
    // A vector with no host counterpart holds whatever it was given.
    constexpr platform::FarPointer mark{0x5A5A, 0x5A5A};
    platform::set_vector(0x1B, mark);

    install_traps();
    EXPECT_TRUE(registered(platform::windows::console_control));
    EXPECT_EQ(platform::host::raise_critical_error(platform::Service::write, 12), 162);
    platform::set_vector(0x1B, platform::FarPointer{});

    restore_vectors();
    EXPECT_EQ(current_filter(), own_filter);
    EXPECT_FALSE(registered(platform::windows::console_control));
    EXPECT_TRUE(registered(own_control)) << "a routine of the program's own stays";
    EXPECT_EQ(platform::host::raise_critical_error(platform::Service::write, 12),
              codes::unhandled_device_error);
    EXPECT_EQ(platform::get_vector(0x1B), mark);

    SetConsoleCtrlHandler(own_control, FALSE);
    SetUnhandledExceptionFilter(before_test);
    platform::set_vector(0x1B, platform::FarPointer{});
}

std::atomic<int> overflows_seen{0};

LONG WINAPI own_overflow_handler(EXCEPTION_POINTERS* info) {
    if (info->ExceptionRecord->ExceptionCode != EXCEPTION_INT_OVERFLOW) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    overflows_seen.fetch_add(1);
    return EXCEPTION_CONTINUE_EXECUTION;
}

// Once the vectors are back, an integer division trap is the program's own
// again: it reaches the handler the program had, and the run-time's does
// not end the process (were it still there, this test would end with 200).
// The program's handler is the last in the list, so that a handler of the
// run-time left anywhere in it comes first.
TEST(Vectors, ADivisionTrapIsTheProgramsOwnOnceTheyAreBack) {
    void* const own = AddVectoredExceptionHandler(0, own_overflow_handler);
    ASSERT_NE(own, nullptr);
    install_traps();
    restore_vectors();
    overflows_seen.store(0);
    RaiseException(EXCEPTION_INT_OVERFLOW, 0, 0, nullptr);
    EXPECT_EQ(overflows_seen.load(), 1);
    RemoveVectoredExceptionHandler(own);
}

// A control event the routine is handed on a thread of its own, as the
// system's control thread would, and what the routine answered.
struct ControlEvent {
    DWORD event;
    BOOL answer = TRUE;
};

DWORD WINAPI control_event(void* call) {
    auto* const e = static_cast<ControlEvent*>(call);
    e->answer = platform::windows::console_control(e->event);
    return 0;
}

// Calls the routine with `event`; true when it returned within 2 s.
bool routine_returns(ControlEvent& call) {
    const HANDLE thread = CreateThread(nullptr, 0, control_event, &call, 0, nullptr);
    if (thread == nullptr) {
        return false;
    }
    const bool returned = WaitForSingleObject(thread, 2000) == WAIT_OBJECT_0;
    if (!returned) {
        TerminateThread(thread, 0);  // it would wait for an end that never comes
    }
    CloseHandle(thread);
    return returned;
}

// A control event that reaches the routine after the vectors went back (it
// was on its way as the routine left the list) is not the run-time's: the
// routine hands it on at once and no break is recorded.
TEST(Vectors, TheControlRoutineHandsOnABreakOnceTheyAreBack) {
    install_traps();
    restore_vectors();
    ControlEvent call{CTRL_C_EVENT};
    EXPECT_TRUE(routine_returns(call)) << "the routine took the break";
    EXPECT_EQ(call.answer, FALSE);
    EXPECT_FALSE(platform::windows::break_pending());
}

// Closing the console, logging off and shutting down are no keyboard
// break, even while the run-time's routine is in place: it hands them on
// at once, so that the routines after it and the system's own decide (the
// system ends the process), and records nothing.
TEST(Vectors, TheControlRoutineHandsOnEveryEventButABreak) {
    install_traps();
    for (const DWORD event :
         {DWORD{CTRL_CLOSE_EVENT}, DWORD{CTRL_LOGOFF_EVENT}, DWORD{CTRL_SHUTDOWN_EVENT}}) {
        ControlEvent call{event};
        EXPECT_TRUE(routine_returns(call)) << "event " << event << " taken as a break";
        EXPECT_EQ(call.answer, FALSE) << "event " << event << " swallowed";
        EXPECT_FALSE(platform::windows::break_pending()) << "event " << event;
    }
    restore_vectors();
}

}  // namespace
