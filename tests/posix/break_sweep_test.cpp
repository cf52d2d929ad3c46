// A keyboard break at every instruction of a breakable call, the process's
// first: whenever it comes, the call ends done or abandoned, never by a
// jump through an abandon point not yet in place. The call runs in a
// program of its own, traced: the test steps it one instruction at a time
// and sends SIGINT after the k-th step, for every k up to the program's end.
#include "requirements.h"

#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct Ending {
    bool past_the_end = false;  // the program ended within the k steps
    bool exited = false;
    int status = -1;  // exit status, or the signal that ended it
    std::string failure;
};

// Waits for the traced program's next stop or end, at most `limit`. A
// single step comes back within microseconds: it is looked for at once
// before the wait sleeps between looks.
bool next_event(pid_t pid, int& wstatus, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (int look = 0;; ++look) {
        const pid_t got = waitpid(pid, &wstatus, WNOHANG);
        if (got == pid) {
            return true;
        }
        if (got < 0 && errno != EINTR) {
            return false;
        }
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        if (look > 1000) {
            std::this_thread::sleep_for(std::chrono::microseconds{50});
        }
    }
}

// Why a run failed when the program could not be traced at all.
const std::string no_trace = "no stop at the exec";
// Why a run failed when the machine's ptrace cannot single-step (32-bit ARM).
const std::string no_step = "no single step";

Ending break_after_steps(long steps) {
    Ending ending;
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execl(GEN4_BREAK_SWEEP_PROGRAM, GEN4_BREAK_SWEEP_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto fail = [&](const std::string& why) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ending.failure = why;
        return ending;
    };
    constexpr std::chrono::milliseconds limit{5000};
    int wstatus = 0;
    // Stopped at the exec, then where the program stops itself.
    if (!next_event(pid, wstatus, limit) || !WIFSTOPPED(wstatus) || WSTOPSIG(wstatus) != SIGTRAP) {
        return fail(no_trace);
    }
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_EXITKILL);
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    if (!next_event(pid, wstatus, limit) || !WIFSTOPPED(wstatus) || WSTOPSIG(wstatus) != SIGSTOP) {
        return fail("the program did not stop itself");
    }
    for (long k = 0; k < steps; ++k) {
        if (ptrace(PTRACE_SINGLESTEP, pid, nullptr, nullptr) != 0) {
            return fail(errno == EIO ? no_step
                                     : "a single step failed: " + std::string(std::strerror(errno)));
        }
        if (!next_event(pid, wstatus, limit)) {
            return fail("a single step did not come back");
        }
        if (WIFEXITED(wstatus) || WIFSIGNALED(wstatus)) {
            ending.past_the_end = true;
            return ending;
        }
    }
    // The break, delivered as the program goes on; any other signal it
    // meets is passed on.
    int deliver = SIGINT;
    for (;;) {
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
        if (!next_event(pid, wstatus, limit)) {
            return fail("still running 5 s after the break");
        }
        if (WIFEXITED(wstatus)) {
            ending.exited = true;
            ending.status = WEXITSTATUS(wstatus);
            return ending;
        }
        if (WIFSIGNALED(wstatus)) {
            ending.status = WTERMSIG(wstatus);
            return ending;
        }
        deliver = WSTOPSIG(wstatus) == SIGTRAP ? 0 : WSTOPSIG(wstatus);
    }
}

TEST(BreakAtEveryInstruction, OfTheFirstBreakableCallEndsItDoneOrAbandoned) {
#ifdef GEN4_UNDER_EMULATOR
    const std::string why = "under qemu-user a single step is one of the emulator's instructions";
    requirements::note_skip(why);
    GTEST_SKIP() << why;
#endif
    GEN4_REQUIRE_PRIVILEGE(break_after_steps(0).failure != no_trace,
                           "the test cannot trace a program it starts (ptrace)");
    if (break_after_steps(1).failure == no_step) {
        const std::string why = "this machine's ptrace cannot single-step";
        requirements::note_skip(why);
        GTEST_SKIP() << why;
    }
    int abandoned = 0;
    int done = 0;
    constexpr long most_steps = 100000;
    long k = 0;
    for (; k < most_steps; ++k) {
        const Ending e = break_after_steps(k);
        if (e.past_the_end) {
            break;
        }
        ASSERT_EQ(e.failure, "") << "break after step " << k;
        ASSERT_TRUE(e.exited) << "break after step " << k << ": ended by signal " << e.status;
        ASSERT_TRUE(e.status == 0 || e.status == 1) << "break after step " << k << ": status " << e.status;
        ++(e.status == 0 ? done : abandoned);
    }
    EXPECT_LT(k, most_steps) << "the program did not end within " << most_steps << " steps";
    // Early breaks abandon the call, late ones find it done.
    EXPECT_GT(abandoned, 0);
    EXPECT_GT(done, 0);
}

}  // namespace
