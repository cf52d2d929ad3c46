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
    int stdin_fd = -1;   // else /dev/null
    int stdout_fd = -1;  // else captured
};

struct Result {
    bool exited = false;  // false: ended by a signal
    int status = -1;      // the exit status, or the signal's number
    std::string out;      // what reached standard output, when captured
    std::string err;      // what reached standard error, when captured
};

// A program started and not yet waited for.
struct Child {
    pid_t pid = -1;
    int out = -1;  // read ends of its captured standard output and error
    int err = -1;
};

// Starts the program with signal dispositions at their defaults, no
// blocked signals and no descriptor open beyond 0, 1 and 2.
Child start(const Launch& launch);

// Collects what the program writes and waits for its end. With a limit, a
// program still running after it is killed, and the result says so with
// `exited` false and status SIGKILL.
Result wait(Child& child, std::optional<std::chrono::milliseconds> limit = std::nullopt);

// start, then wait.
Result run(const Launch& launch);

// The whole content of a file; empty when there is no such file.
std::string read_file(const std::string& path);
bool exists(const std::string& path);

}  // namespace e2e
