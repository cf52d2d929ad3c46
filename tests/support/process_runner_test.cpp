// The runner itself: whatever a run starts ends with it, whether the
// program ends on its own or is killed at the limit.
#include "process_runner.h"
#include "requirements.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The process's state as /proc shows it ('R', 'S', 'Z', ...); '?' when
// it is gone.
char state_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return '?';
    }
    const auto name_end = line.rfind(')');
    return name_end != std::string::npos && name_end + 2 < line.size() ? line[name_end + 2] : '?';
}

// False once the process is gone or only a zombie, as a killed orphan
// stays when nothing reaps it.
bool runs(pid_t pid) {
    const char state = state_of(pid);
    return state != '?' && state != 'Z' && state != 'X';
}

// Whether the process is gone within a bound: a kill takes effect when
// the process is next scheduled.
bool gone_within(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (runs(pid)) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The first number the run printed: the process it left behind.
pid_t printed_pid(const Result& r) {
    std::istringstream in(r.out);
    long pid = 0;
    in >> pid;
    return static_cast<pid_t>(pid);
}

struct Leftover {
    const char* label;
    const char* script;  // for /bin/sh -c; prints the number of what it leaves
    bool runs_past_limit;
};

void PrintTo(const Leftover& l, std::ostream* os) {
    *os << l.script;
}

class LeavesNothing : public ::testing::TestWithParam<Leftover> {};

TEST_P(LeavesNothing, BehindARun) {
    ScratchDir dir;
    Launch l;
    l.argv = {"/bin/sh", "-c", GetParam().script};
    l.dir = dir.path();
    Child child = start(l);
    const auto began = std::chrono::steady_clock::now();
    const Result r = wait(child, 2000ms);
    const auto took = std::chrono::steady_clock::now() - began;

    EXPECT_EQ(r.failure, "");
    EXPECT_EQ(r.timed_out, GetParam().runs_past_limit);
    if (GetParam().runs_past_limit) {
        EXPECT_FALSE(r.exited);
        EXPECT_EQ(r.status, SIGKILL);
    } else {
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 0);
    }
    // At the limit, or soon after the end: never the grace of pipes held open.
    EXPECT_LT(took, 4000ms);
    const pid_t left = printed_pid(r);
    ASSERT_GT(left, 0) << "printed: " << r.out;
    EXPECT_TRUE(gone_within(left, 2000ms)) << "process " << left << " outlived the run";
    if (runs(left)) {
        kill(left, SIGKILL);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runner, LeavesNothing,
    ::testing::Values(Leftover{"ChildHoldingTheOutput", "sleep 300 & echo $!", false},
                      Leftover{"ChildWithOutputElsewhere", "sleep 300 >/dev/null 2>&1 & echo $!", false},
                      Leftover{"ProgramAndChildPastTheLimit", "sleep 300 & echo $!; exec sleep 300", true}),
    [](const ::testing::TestParamInfo<Leftover>& param) { return std::string(param.param.label); });

std::string strace_path() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (access((dir + "/strace").c_str(), X_OK) == 0) {
            return dir + "/strace";
        }
    }
    return {};
}

// Killing a tracer detaches what it traces: a traced program that spins
// must end with the tracer, not run on.
TEST(Runner, ATracedProgramThatSpinsEndsWithItsTracer) {
    const std::string strace = strace_path();
    GEN4_REQUIRE(!strace.empty(), "strace is not installed (Debian package strace)");
    ScratchDir dir;
    Launch l;
    l.argv = {strace, "-f", "-o", "/dev/null", "/bin/sh", "-c", "echo $$; while :; do :; done"};
    l.dir = dir.path();
    Child child = start(l);
    const Result r = wait(child, 2000ms);
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.failure, "");
    const pid_t traced = printed_pid(r);
    ASSERT_GT(traced, 0) << "printed: " << r.out << r.err;
    EXPECT_TRUE(gone_within(traced, 2000ms)) << "traced process " << traced << " outlived its tracer";
    if (runs(traced)) {
        kill(traced, SIGKILL);
    }
}

// The descriptors a process holds, as /proc shows them.
std::set<int> descriptors_of(pid_t pid) {
    std::set<int> held;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        held.insert(std::stoi(entry.path().filename().string()));
    }
    return held;
}

// A program under test holds 0, 1 and 2 and nothing else, even where the
// test process holds a descriptor without close-on-exec.
TEST(Runner, AProgramHoldsOnlyItsStandardHandles) {
    const int stray = open("/dev/null", O_RDONLY);  // inheritable on purpose
    ASSERT_GE(stray, 0);
    ScratchDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Launch l;
    l.argv = {"/bin/cat", fifo};
    l.dir = dir.path();
    Child child = start(l);
    // Asleep in the open of a FIFO nobody writes: started, and holding only
    // what it was given. (A host tool: under a build for another machine
    // its system calls have the host's numbers, so its state is looked at.)
    // The program is compared by its file, not by its name: under
    // qemu-user a path the emulator's library root also holds (such as
    // /bin, where the cross binutils are) resolves there.
    struct stat cat {};
    ASSERT_EQ(stat("/bin/cat", &cat), 0);
    const std::string exe = "/proc/" + std::to_string(child.pid) + "/exe";
    bool blocked = false;
    const auto until = std::chrono::steady_clock::now() + 5000ms;
    while (!blocked && std::chrono::steady_clock::now() < until) {
        struct stat running {};
        blocked = stat(exe.c_str(), &running) == 0 && running.st_dev == cat.st_dev &&
                  running.st_ino == cat.st_ino && state_of(child.pid) == 'S';
        std::this_thread::sleep_for(5ms);
    }
    const std::set<int> held = descriptors_of(child.pid);
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) {
        close(writer);
    }
    const Result r = wait(child, 2000ms);
    close(stray);
    ASSERT_TRUE(blocked) << "cat was not seen asleep in its open within 5 s";
    EXPECT_EQ(held, (std::set<int>{0, 1, 2})) << "the test holds " << stray << " without close-on-exec";
    EXPECT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
}  // namespace e2e
