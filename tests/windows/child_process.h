// Starting a Windows program from a test and collecting what it did: its
// exit status, its standard output and error (each caught in a file of its
// own, outside the program's working folder), and how long it ran.
#pragma once

#include "file_oracle.h"
#include "platform/windows/win32.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace windows_test {

struct Launch {
    Launch(std::string program_path, std::string program_arguments, std::string working_dir)
        : program(std::move(program_path)),
          arguments(std::move(program_arguments)),
          dir(std::move(working_dir)) {}

    std::string program;    // the .exe
    std::string arguments;  // after the program's name on the command line
    std::string dir;        // the working folder
    // Started with no standard handles at all, instead of a null input and
    // caught output and error.
    bool no_standard_handles = false;
    // Standard output opened by this name (a pipe's, say) instead of caught.
    std::string stdout_name;
    // Runs the program as a debuggee and calls this once it stops at its
    // first breakpoint: the loader has set the process up, the program's
    // own code has not run yet.
    std::function<void()> at_first_breakpoint;
};

struct Result {
    bool ended = false;  // false: still running at the deadline, then killed
    DWORD status = 0;
    std::string out;
    std::string err;
    double seconds = 0;
};

class Child {
public:
    explicit Child(const Launch& launch);
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    // Waits up to `timeout_ms` for the end; a child still running then is
    // killed.
    Result wait(DWORD timeout_ms);

private:
    Launch launch_;
    PROCESS_INFORMATION process_{};
    std::string out_name_;
    std::string err_name_;
    ULONGLONG started_ = 0;
    bool waited_ = false;
};

// Starts a program and waits for its end.
Result run(const Launch& launch, DWORD timeout_ms = 10000);

// Whole files, bytes as they are.
std::string read_file(const std::string& name);
void write_file(const std::string& name, const std::string& bytes);

// A fresh, empty folder for one test under the scratch folder of the build.
std::string scratch_dir(const std::string& name);

// The line `Runtime error DDD at 0000:OOOO.` and CR LF.
using oracle::report;

}  // namespace windows_test
