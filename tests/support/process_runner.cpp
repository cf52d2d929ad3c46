#include "process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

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

}  // namespace

Child start(const Launch& launch) {
    std::vector<std::string> args = launch.argv;
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    env.insert(env.end(), launch.extra_env.begin(), launch.extra_env.end());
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
    close(out_pipe[1]);
    close(err_pipe[1]);
    return {pid, out_pipe[0], err_pipe[0]};
}

Result wait(Child& child, std::optional<std::chrono::milliseconds> limit) {
    const auto until = std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds{0});
    Result result;
    pollfd fds[2] = {{child.out, POLLIN, 0}, {child.err, POLLIN, 0}};
    std::string* into[2] = {&result.out, &result.err};
    int open_pipes = 2;
    bool killed = false;
    while (open_pipes > 0) {
        int timeout = -1;
        if (limit && !killed) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
        }
        const int ready = poll(fds, 2, timeout);
        if (ready == 0) {
            kill(child.pid, SIGKILL);
            killed = true;
            continue;
        }
        if (ready < 0) {
            continue;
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
    int wstatus = 0;
    while (waitpid(child.pid, &wstatus, 0) < 0) {
    }
    child = Child{};
    result.exited = WIFEXITED(wstatus);
    result.status = result.exited ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
    return result;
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
