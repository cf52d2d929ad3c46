// Runs a built program the way a user would, in a scratch folder of its
// own, and gives back what it did: exit status, standard output and
// standard error.
#pragma once

#include <sys/resource.h>

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// A fresh folder under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct Launch {
    std::vector<std::string> argv;               // argv[0] is the program's path
    std::string dir;                             // the working directory
    std::vector<std::string> extra_env;          // NAME=value added to the environment
    std::vector<std::pair<int, rlim_t>> limits;  // setrlimit(resource, {v, v})
    bool remove_dir = false;                     // remove `dir` after entering it
    bool close_stdin = false;
    bool close_stdout = false;
    bool close_stderr = false;
    bool ignore_sigint = false;  // start with SIGINT ignored, as a shell's background job
    int umask = -1;              // the file mode creation mask; -1: the test's own
    int stdin_fd = -1;           // else /dev/null
    int stdout_fd = -1;          // else captured
};

struct Result {
    bool exited = false;     // false: ended by a signal, or not seen to end
    int status = -1;         // the exit status, or the signal's number
    bool timed_out = false;  // still running at the limit: killed
    std::string failure;     // what went wrong in the waiting, if anything
    std::string out;         // what reached standard output, when captured
    std::string err;         // what reached standard error, when captured
};

// A program started and not yet waited for.
struct Child {
    pid_t pid = -1;
    int out = -1;  // read ends of its captured standard output and error
    int err = -1;
    int ended = -1;  // a descriptor that becomes readable when it ends
};

// Starts the program in a process group of its own, with signal
// dispositions at their defaults (SIGINT ignored if asked), no blocked
// signals and no descriptor open beyond 0, 1 and 2.
Child start(const Launch& launch);

// How long any wait for a program lasts at most.
inline constexpr std::chrono::milliseconds default_limit{30000};

// Collects what the program writes and waits for its end. A program still
// running at the limit is killed with its whole process group, and the
// result says so with `exited` false, `timed_out` and status SIGKILL. When
// the program ends, whatever of its group still runs is killed too, so
// nothing of a run outlives it. Every wait inside is bounded.
Result wait(Child& child, std::chrono::milliseconds limit = default_limit);

// True when the program ends within `limit`; it is not reaped, so wait
// still gives its result.
bool ends_within(const Child& child, std::chrono::milliseconds limit);

// Waits until the program is blocked in the system call numbered
// `syscall_number` (as /proc/PID/syscall shows it); false, with the reason
// in `why`, when it is not so within `limit`.
bool blocked_in(pid_t pid, long syscall_number, std::chrono::milliseconds limit, std::string& why);

// The words that run the program: under an emulator (a cross build's
// tests on this host) the emulator's and then the program, else the
// program alone. For a tool such as strace that starts the program itself.
std::vector<std::string> command_for(const std::string& program);

// start, then wait.
Result run(const Launch& launch);

// The whole content of a file; empty when there is no such file.
std::string read_file(const std::string& path);
bool exists(const std::string& path);

}  // namespace e2e
