// Runs a built program the way a user would, in a scratch folder of its
// own, and gives back what it did: exit status, standard output and
// standard error.
#pragma once

#include <sys/resource.h>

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

// Starts the program with signal dispositions at their defaults, no
// blocked signals and no descriptor open beyond 0, 1 and 2, and waits for
// it.
Result run(const Launch& launch);

// The whole content of a file; empty when there is no such file.
std::string read_file(const std::string& path);
bool exists(const std::string& path);

}  // namespace e2e
