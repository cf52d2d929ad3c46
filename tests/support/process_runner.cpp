#include "process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "gen4-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

namespace {

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

// In the child, between fork and exec: only system calls from here on.
[[noreturn]] void start_child(const Launch& launch, char* const* argv, char* const* envp, int out_w,
                              int err_w) {
    // A group of its own, so that whatever it starts (a tracer's tracee)
    // is ended with it.
    setpgid(0, 0);
    const int in = launch.stdin_fd >= 0 ? launch.stdin_fd : open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(launch.stdout_fd >= 0 ? launch.stdout_fd : out_w, STDOUT_FILENO);
    dup2(err_w, STDERR_FILENO);
    close_range(3, ~0U, 0);
    if (launch.close_stdin) {
        close(STDIN_FILENO);
    }
    if (launch.close_stdout) {
        close(STDOUT_FILENO);
    }
    if (launch.close_stderr) {
        close(STDERR_FILENO);
    }
    for (int sig = 1; sig < NSIG; ++sig) {
        signal(sig, SIG_DFL);
    }
    if (launch.ignore_sigint) {
        signal(SIGINT, SIG_IGN);
    }
    if (launch.umask >= 0) {
        umask(static_cast<mode_t>(launch.umask));
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const auto& [resource, value] : launch.limits) {
        const rlimit limit{value, value};
        if (setrlimit(resource, &limit) != 0) {
            _exit(126);
        }
    }
    if (chdir(launch.dir.c_str()) != 0 || (launch.remove_dir && rmdir(launch.dir.c_str()) != 0)) {
        _exit(125);
    }
    execve(argv[0], argv, envp);
    _exit(127);
}

#ifdef GEN4_EMULATOR
// The ELF identity (class, byte order, machine) of a file; empty for one
// that is no ELF file.
std::string elf_identity(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, 20> header{};
    constexpr std::array<char, 4> magic{'\x7f', 'E', 'L', 'F'};
    if (!in.read(header.data(), header.size()) || !std::equal(magic.begin(), magic.end(), header.begin())) {
        return {};
    }
    return {header[4], header[5], header[18], header[19]};
}

// Whether the program is built for the machine the tests are built for,
// rather than a program of the host such as a shell tool; under the
// emulator, /proc/self/exe is the test's own program.
bool is_emulated_program(const std::string& path) {
    static const std::string own = elf_identity("/proc/self/exe");
    return !own.empty() && elf_identity(path) == own;
}
#endif

// The emulator a cross build's programs run under here, as a list of
// words separated by '|'; empty when the program runs natively.
std::vector<std::string> emulator_words([[maybe_unused]] const std::string& program) {
    std::vector<std::string> words;
#ifdef GEN4_EMULATOR
    if (!is_emulated_program(program)) {
        return words;
    }
    const std::string all = GEN4_EMULATOR;
    std::size_t from = 0;
    while (from <= all.size()) {
        const std::size_t end = std::min(all.find('|', from), all.size());
        if (end > from) {
            words.push_back(all.substr(from, end - from));
        }
        from = end + 1;
    }
#endif
    return words;
}

}  // namespace

Child start(const Launch& launch) {
    std::vector<std::string> args = emulator_words(launch.argv.at(0));
    const bool emulated = !args.empty();
    args.insert(args.end(), launch.argv.begin(), launch.argv.end());
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    for (const std::string& variable : launch.extra_env) {
        // A library to preload into an emulated program is the guest's:
        // the emulator hands it to the program, and its own loader, the
        // host's, never sees it.
        if (emulated && variable.rfind("LD_PRELOAD=", 0) == 0) {
            env.push_back("QEMU_SET_ENV=" + variable);
        } else {
            env.push_back(variable);
        }
    }
    const std::vector<char*> argv = pointers(args);
    const std::vector<char*> envp = pointers(env);

    int out_pipe[2];
    int err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        start_child(launch, argv.data(), envp.data(), out_pipe[1], err_pipe[1]);
    }
    // Also here: the group must exist before any kill of it, whichever of
    // the two runs first.
    setpgid(pid, pid);
    close(out_pipe[1]);
    close(err_pipe[1]);
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (ended < 0) {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        throw std::runtime_error("pidfd_open failed");
    }
    return {pid, out_pipe[0], err_pipe[0], ended};
}

namespace {

using Clock = std::chrono::steady_clock;

int milliseconds_until(Clock::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

// The ended program's status, reaped; only EINTR makes the call again.
bool reap(pid_t pid, int& wstatus, std::string& failure) {
    for (;;) {
        if (waitpid(pid, &wstatus, 0) == pid) {
            return true;
        }
        if (errno != EINTR) {
            failure = std::string("waitpid failed: ") + std::strerror(errno);
            return false;
        }
    }
}

}  // namespace

Result wait(Child& child, std::chrono::milliseconds limit) {
    // After the kill, a grace period for the pipes to close: a process the
    // program started may still hold them.
    constexpr std::chrono::milliseconds grace{5000};
    Result result;
    pollfd fds[3] = {{child.out, POLLIN, 0}, {child.err, POLLIN, 0}, {child.ended, POLLIN, 0}};
    std::string* into[2] = {&result.out, &result.err};
    int open_pipes = 2;
    bool reaped = false;
    int wstatus = 0;
    auto until = Clock::now() + limit;
    while (open_pipes > 0 || !reaped) {
        const int ready = poll(fds, 3, milliseconds_until(until));
        if (ready < 0 && errno != EINTR) {
            result.failure = std::string("poll failed: ") + std::strerror(errno);
            break;
        }
        if (ready == 0) {
            if (result.timed_out) {
                result.failure = "the pipes stayed open after the kill";
                break;
            }
            kill(-child.pid, SIGKILL);
            result.timed_out = true;
            until = Clock::now() + grace;
            continue;
        }
        if (fds[2].fd >= 0 && fds[2].revents != 0) {
            fds[2].fd = -1;
            // The program has ended but is not reaped, so its number still
            // names its group: nothing it left running outlives the run.
            kill(-child.pid, SIGKILL);
            if (!reap(child.pid, wstatus, result.failure)) {
                break;
            }
            reaped = true;
        }
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0) {
                continue;
            }
            char chunk[4096];
            const ssize_t got = read(fds[k].fd, chunk, sizeof chunk);
            if (got > 0) {
                into[k]->append(chunk, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[k].fd);
                fds[k].fd = -1;
                --open_pipes;
            }
        }
    }
    for (const int fd : {fds[0].fd, fds[1].fd, child.ended}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    child = Child{};
    if (reaped) {
        result.exited = WIFEXITED(wstatus);
        result.status = result.exited ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
    }
    return result;
}

bool ends_within(const Child& child, std::chrono::milliseconds limit) {
    pollfd ended{child.ended, POLLIN, 0};
    const auto until = Clock::now() + limit;
    for (;;) {
        const int ready = poll(&ended, 1, milliseconds_until(until));
        if (ready >= 0 || errno != EINTR) {
            return ready > 0;
        }
    }
}

namespace {

// The number /proc/PID/syscall shows for a call of this build. Under an
// emulator the process is the emulator, a program of the host, which makes
// the host's call with the host's number; -1 for a call not known here.
long shown_number(long syscall_number) {
#ifdef GEN4_EMULATOR
    switch (syscall_number) {
        case SYS_openat:
            return GEN4_HOST_SYS_openat;
        case SYS_write:
            return GEN4_HOST_SYS_write;
        default:
            return -1;
    }
#else
    return syscall_number;
#endif
}

}  // namespace

bool blocked_in(pid_t pid, long call, std::chrono::milliseconds limit, std::string& why) {
    const long syscall_number = shown_number(call);
    if (syscall_number < 0) {
        why = "no host number known for system call " + std::to_string(call) + " under the emulator";
        return false;
    }
    const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
    const auto until = Clock::now() + limit;
    std::string last;
    for (;;) {
        std::ifstream in(path);
        if (!in) {
            why = "cannot read " + path;
            return false;
        }
        std::getline(in, last);
        // "running", or the number of the call it sleeps in and its
        // arguments; a call just entered shows too, so it must stay.
        if (last.rfind(std::to_string(syscall_number) + " ", 0) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds{20});
            std::ifstream again(path);
            std::string now;
            std::getline(again, now);
            if (now == last) {
                return true;
            }
        }
        if (Clock::now() > until) {
            why = "not blocked in system call " + std::to_string(syscall_number) + " within " +
                  std::to_string(limit.count()) + " ms; " + path + " shows: " + last;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds{5});
    }
}

std::vector<std::string> command_for(const std::string& program) {
    std::vector<std::string> words = emulator_words(program);
    words.push_back(program);
    return words;
}

Result run(const Launch& launch) {
    Child child = start(launch);
    return wait(child);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool exists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

}  // namespace e2e
