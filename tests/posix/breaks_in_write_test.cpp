// Two keyboard breaks that arrive while a write is on its way to the
// system: a write to a regular file always finishes, so it is never
// abandoned and its bytes are kept; a write that could block forever (a
// pipe) is abandoned at the second. Either way both breaks are delivered
// as the write is left, one call each, so the run-time's handler takes the
// second at once. The test binary is linked with every call of write
// wrapped, so the breaks come exactly there.
#include "platform/platform.h"
#include "platform/vectors.h"
#include "runtime/frame/traps.h"
#include "runtime/stream/stream_backing.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" ssize_t __real_write(int fd, const void* data, std::size_t size);

namespace {

// Breaks the next write meets before the system sees it.
int breaks_before_next_write = 0;
int breaks_taken = 0;

// As the run-time's handler does during a write, the break waits for it.
void count_break() {
    ++breaks_taken;
}

}  // namespace

extern "C" ssize_t __wrap_write(int fd, const void* data, std::size_t size) {
    for (; breaks_before_next_write > 0; --breaks_before_next_write) {
        raise(SIGINT);
    }
    return __real_write(fd, data, size);
}

namespace {

namespace fs = std::filesystem;

// Exit statuses of the child.
constexpr int as_expected = 0;
constexpr int returned_from_the_write = 50;

// What a write of ten bytes through the platform gives with `breaks` breaks
// on its way, two or more, in a child process: "" when as expected (two
// handler calls: a third break tells the handler nothing more). With
// `runtime_handler` the run-time's own handler takes the breaks during one
// of its writes, and the child must end with 255 before the write returns.
std::string write_with_breaks(int breaks, bool regular_file, const std::string& path, bool runtime_handler) {
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(20);
        signal(SIGINT, SIG_DFL);
        if (runtime_handler) {
            runtime::install_traps();
            runtime::begin_break_deferral();
        } else {
            platform::set_break_handler(count_break);
        }
        int fds[2] = {-1, -1};
        if (regular_file) {
            fds[1] = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        } else if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            _exit(10);
        }
        const auto handle = static_cast<platform::Handle>(fds[1]);
        if (fds[1] < 0 || platform::device_info(handle).error != 0) {
            _exit(11);
        }
        const std::string text = "0123456789";
        breaks_before_next_write = breaks;
        const platform::Outcome written =
            platform::write(handle, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        if (runtime_handler) {
            _exit(returned_from_the_write);
        }
        char got[16];
        const ssize_t in_pipe = regular_file ? 0 : read(fds[0], got, sizeof got);
        const bool expected = written.error == 0 && breaks_taken == 2 &&
                              (regular_file ? written.value == 10 : written.value == 0 && in_pipe < 0);
        _exit(expected ? as_expected : 1);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return "waitpid failed";
        }
    }
    if (!WIFEXITED(status)) {
        return "the child ended by signal " + std::to_string(WTERMSIG(status));
    }
    const int expected = runtime_handler ? runtime::codes::keyboard_break : as_expected;
    return WEXITSTATUS(status) == expected ? "" : "exit status " + std::to_string(WEXITSTATUS(status));
}

TEST(BreaksInAWrite, ARegularFileKeepsItsBytesAndAPipeWriteIsAbandoned) {
    std::string pattern = (fs::temp_directory_path() / "gen4-breaks-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string file = pattern + "/file";

    for (const int breaks : {2, 3}) {
        for (const bool runtime_handler : {false, true}) {
            SCOPED_TRACE(::testing::Message() << breaks << " breaks, "
                                              << (runtime_handler ? "the run-time's handler"
                                                                  : "a handler that lets every break wait"));
            EXPECT_EQ(write_with_breaks(breaks, true, file, runtime_handler), "") << "a regular file";
            std::error_code ignored;
            EXPECT_EQ(fs::file_size(file, ignored), 10U) << "the bytes of the regular file's write";
            EXPECT_EQ(write_with_breaks(breaks, false, file, runtime_handler), "") << "a pipe";
        }
    }
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
}

}  // namespace
