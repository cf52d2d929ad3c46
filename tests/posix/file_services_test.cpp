// The POSIX file services on real files, folders and descriptors: the
// faults the system gives for real come back as the run-time's numbers,
// including those no program of the family can meet (an input file that
// is missing, a read that fails).
#include "platform/platform.h"
#include "platform/vectors.h"
#include "runtime/frame/traps.h"
#include "runtime/stream/stream_backing.h"

#include "process_runner.h"
#include "pseudo_terminal.h"
#include "requirements.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>

using namespace runtime;

namespace {

namespace fs = std::filesystem;
using platform::Outcome;

std::span<const std::uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Runs `body` in a child process, for what must not change the test's own
// process (its limits, its user, its standard handles), and gives back
// what it returned: "" when all was as expected, else what was not.
std::string in_child(const std::function<std::string()>& body) {
    int report[2];
    if (pipe(report) != 0) {
        return "pipe failed";
    }
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(20);  // a child that hangs ends, and the test fails
        close(report[0]);
        const std::string found = body();
        (void)!write(report[1], found.data(), found.size());
        _exit(0);
    }
    close(report[1]);
    std::string found;
    char chunk[256];
    for (ssize_t n; (n = read(report[0], chunk, sizeof chunk)) > 0;) {
        found.append(chunk, static_cast<std::size_t>(n));
    }
    close(report[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return std::string("waitpid failed: ") + std::strerror(errno);
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "the child did not end normally";
    }
    return found;
}

std::string mismatch(const char* what, long got, long expected) {
    return got == expected ? std::string()
                           : std::string(what) + ": " + std::to_string(got) + " instead of " +
                                 std::to_string(expected) + "\n";
}

class FileServices : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::set_critical_error_handler(critical_error_handler);
        // As the programs have it: a write into a pipe without reader or
        // past the file-size limit fails instead of ending the process.
        std::signal(SIGPIPE, SIG_IGN);
        std::signal(SIGXFSZ, SIG_IGN);
    }

    FileServices() {
        std::string pattern = (fs::temp_directory_path() / "gen4-posix-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            dir_ = pattern;
        }
    }
    ~FileServices() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    [[nodiscard]] std::string at(const std::string& name) const { return dir_ + "/" + name; }

    void make_file(const std::string& name, const std::string& content = "data") const {
        std::ofstream(at(name), std::ios::binary) << content;
    }

    std::string dir_;
};

// What create and open_read give for names the system refuses; 0 where
// the service succeeds.
TEST_F(FileServices, NamesTheSystemRefusesBecomeTheirNumbers) {
    make_file("file");
    fs::create_directory(at("folder"));
    fs::create_symlink("loop", at("loop"));
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(at("socket").size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, at("socket").c_str());
        const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(s);
    }
    // A running program's own file cannot be opened for writing: a copy
    // of the shell, waiting for a line that comes when the test is done.
    fs::copy_file("/bin/sh", at("busy"));
    int hold[2];
    ASSERT_EQ(pipe2(hold, O_CLOEXEC), 0);
    const pid_t busy = fork();
    if (busy == 0) {
        alarm(20);  // kept across the exec: the copy ends whatever comes
        dup2(hold[0], STDIN_FILENO);
        execl(at("busy").c_str(), "busy", "-c", "read line", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(hold[0]);
    // Wait until the copy runs: its open executable shows in /proc.
    const std::string busy_exe = "/proc/" + std::to_string(busy) + "/exe";
    std::error_code not_yet;
    for (int tries = 0; tries < 400 && fs::read_symlink(busy_exe, not_yet).string() != at("busy"); ++tries) {
        usleep(5000);
    }

    struct Case {
        const char* what;
        std::string name;
        std::uint16_t create, open;
    };
    const Case cases[] = {
        {"missing file", at("missing"), 0, 2},         {"missing folder", at("nowhere/file"), 3, 2},
        {"a file as a folder", at("file/file"), 3, 3}, {"name too long", at(std::string(300, 'n')), 3, 3},
        {"symbolic link loop", at("loop"), 3, 3},      {"a folder", at("folder"), 5, 0},
        {"a socket", at("socket"), 152, 152},          {"a running program", at("busy"), 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome opened = platform::open_read(c.name.c_str());
        EXPECT_EQ(opened.error, c.open);
        if (opened.error == 0) {
            EXPECT_EQ(platform::close(opened.value), 0);
        }
        const Outcome created = platform::create(c.name.c_str());
        EXPECT_EQ(created.error, c.create);
        if (created.error == 0) {
            EXPECT_EQ(platform::close(created.value), 0);
        }
    }
    EXPECT_TRUE(fs::exists(at("missing"))) << "the create made no file";
    close(hold[1]);
    while (waitpid(busy, nullptr, 0) < 0 && errno == EINTR) {
    }
}

TEST_F(FileServices, AccessDeniedWithoutPermission) {
    make_file("read_only");
    make_file("unreadable");
    fs::create_directory(at("locked"));
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(at("read_only"), fs::perms::owner_read | fs::perms::others_read);
    fs::permissions(at("unreadable"), fs::perms::none);
    fs::permissions(at("locked"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    const std::string found = in_child([this] {
        // Root passes every permission check: it runs as nobody; an
        // ordinary user is subject to them already.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            return std::string("skip: cannot become an unprivileged user: ") + std::strerror(errno);
        }
        return mismatch("create over a read-only file", platform::create(at("read_only").c_str()).error, 5) +
               mismatch("open an unreadable file", platform::open_read(at("unreadable").c_str()).error, 5) +
               mismatch("create in a locked folder", platform::create(at("locked/new").c_str()).error, 5);
    });
    GEN4_REQUIRE_PRIVILEGE(!found.starts_with("skip:"), found + " (privilege: setuid)");
    EXPECT_EQ(found, "");
}

// Every descriptor below the limit taken: no handle for a new file.
TEST_F(FileServices, NoFreeDescriptorIsTooManyOpenFiles) {
    make_file("existing");
    EXPECT_EQ(in_child([this] {
                  const rlimit limit{64, 64};
                  setrlimit(RLIMIT_NOFILE, &limit);
                  while (open("/dev/null", O_RDONLY) >= 0) {
                  }
                  return mismatch("create", platform::create(at("new").c_str()).error, 4) +
                         mismatch("open", platform::open_read(at("existing").c_str()).error, 4);
              }),
              "");
}

// The only free number is a standard handle's, which a file may not take:
// there is no handle for it either, whether the limit leaves numbers above
// the standard handles (all taken) or none at all.
TEST_F(FileServices, OnlyAStandardHandleFreeIsTooManyOpenFiles) {
    make_file("existing");
    for (const rlim_t descriptors : {rlim_t{64}, rlim_t{3}}) {
        SCOPED_TRACE("descriptor limit " + std::to_string(descriptors));
        EXPECT_EQ(in_child([this, descriptors] {
                      const rlimit limit{descriptors, descriptors};
                      setrlimit(RLIMIT_NOFILE, &limit);
                      while (open("/dev/null", O_RDONLY) >= 0) {
                      }
                      close(STDIN_FILENO);
                      return mismatch("create", platform::create(at("new").c_str()).error, 4) +
                             mismatch("open", platform::open_read(at("existing").c_str()).error, 4);
                  }),
                  "");
    }
}

// Started with the standard handles closed, a file still gets a number
// above them, and the numbers stay free.
TEST_F(FileServices, FilesNeverTakeAStandardHandlesNumber) {
    make_file("existing");
    EXPECT_EQ(in_child([this] {
                  close(STDIN_FILENO);
                  close(STDOUT_FILENO);
                  close(STDERR_FILENO);
                  std::string found;
                  for (const std::string& name : {"a", "b", "c"}) {
                      const Outcome created = platform::create(at(name).c_str());
                      found += mismatch("create error", created.error, 0);
                      found += created.value <= STDERR_FILENO ? "created on a standard handle\n" : "";
                  }
                  const Outcome opened = platform::open_read(at("existing").c_str());
                  found += mismatch("open error", opened.error, 0);
                  found += opened.value <= STDERR_FILENO ? "opened on a standard handle\n" : "";
                  for (int fd = 0; fd <= STDERR_FILENO; ++fd) {
                      found += fcntl(fd, F_GETFD) != -1 ? "a standard handle was left taken\n" : "";
                  }
                  return found;
              }),
              "");
}

TEST_F(FileServices, WritesGiveTheCountTakenOrTheirNumber) {
    const std::string text(100, 'w');
    struct Case {
        const char* what;
        int fd;
        Outcome expected;
    };
    const int file = open(at("file").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    make_file("read_only");
    const int read_only = open(at("read_only").c_str(), O_RDONLY | O_CLOEXEC);
    int dead_pipe[2];
    ASSERT_EQ(pipe2(dead_pipe, O_CLOEXEC), 0);
    close(dead_pipe[0]);
    // A sealed memory file refuses writes with EPERM.
    const int sealed = memfd_create("sealed", MFD_ALLOW_SEALING | MFD_CLOEXEC);
    ASSERT_EQ(fcntl(sealed, F_ADD_SEALS, F_SEAL_WRITE), 0);
    // An event counter takes 8 bytes at a time: EINVAL, an error not listed.
    const int counter = eventfd(0, EFD_CLOEXEC);
    ASSERT_TRUE(file >= 0 && null >= 0 && full >= 0 && read_only >= 0 && sealed >= 0 && counter >= 0);

    const Case cases[] = {
        {"a file", file, {0, 100}},
        {"a character device", null, {0, 100}},
        {"a full device: ENOSPC is a failed write, not a short count", full, {101, 0}},
        {"a descriptor open for reading", read_only, {6, 0}},
        {"a pipe without reader", dead_pipe[1], {160, 0}},
        {"a sealed file", sealed, {5, 0}},
        {"an event counter", counter, {162, 0}},
        {"no descriptor", 999, {6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome written = platform::write(static_cast<platform::Handle>(c.fd), bytes(text));
        EXPECT_EQ(written.error, c.expected.error);
        EXPECT_EQ(written.value, c.expected.value);
    }
    for (const int fd : {file, null, full, read_only, dead_pipe[1], sealed, counter}) {
        close(fd);
    }
    EXPECT_EQ(fs::file_size(at("file")), 100U);
}

// A file-size limit: the write that crosses it takes what fits and fails
// on the rest, the next takes nothing; both give fewer bytes taken.
TEST_F(FileServices, FileSizeLimitGivesFewerBytesTaken) {
    EXPECT_EQ(in_child([this] {
                  const rlimit limit{150, RLIM_INFINITY};
                  setrlimit(RLIMIT_FSIZE, &limit);
                  const Outcome created = platform::create(at("limited").c_str());
                  const std::string text(128, 'x');
                  const Outcome first = platform::write(created.value, bytes(text));
                  const Outcome second = platform::write(created.value, bytes(text));
                  const Outcome third = platform::write(created.value, bytes(text));
                  return mismatch("create", created.error, 0) + mismatch("first error", first.error, 0) +
                         mismatch("first count", first.value, 128) +
                         mismatch("second error", second.error, 101) +
                         mismatch("third error", third.error, 101) +
                         mismatch("close", platform::close(created.value), 0);
              }),
              "");
    EXPECT_EQ(fs::file_size(at("limited")), 150U);
}

// Where the break handler of the test below leaves to.
sigjmp_buf after_break;

[[noreturn]] void leave_on_break() {
    siglongjmp(after_break, 1);
}

// A break abandons a create that waits on a FIFO nobody opens: the break
// handler runs on the program's stack, with the break no longer blocked,
// so that a break during the termination can start it again, and nothing
// the create opened stays open.
TEST_F(FileServices, ABreakThatAbandonsACreateLeavesTheBreakUnblockedAndNothingOpen) {
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
    const std::string outcome = in_child([this] {
        // The test may have been started with the break ignored, which
        // the run-time would keep.
        signal(SIGINT, SIG_DFL);
        platform::set_break_handler(leave_on_break);
        const auto open_descriptors = [] {
            std::string open;
            for (int fd = 0; fd < 64; ++fd) {
                open += fcntl(fd, F_GETFD) != -1 ? std::to_string(fd) + " " : "";
            }
            return open;
        };
        const std::string before = open_descriptors();
        const pid_t self = getpid();
        if (fork() == 0) {
            std::string why;
            if (e2e::blocked_in(self, SYS_openat, std::chrono::milliseconds{5000}, why)) {
                kill(self, SIGINT);
            }
            _exit(0);
        }
        if (sigsetjmp(after_break, 0) == 0) {
            platform::create(at("fifo").c_str());
            return std::string("the create returned");
        }
        sigset_t blocked;
        sigprocmask(SIG_BLOCK, nullptr, &blocked);
        std::string found = sigismember(&blocked, SIGINT) == 1 ? "SIGINT left blocked\n" : "";
        const std::string after = open_descriptors();
        found += after != before ? "open before: " + before + "; after: " + after + "\n" : "";
        return found;
    });
    EXPECT_EQ(outcome, "");
}

TEST_F(FileServices, ClosingAHandleTwiceIsAnInvalidHandle) {
    const Outcome created = platform::create(at("file").c_str());
    ASSERT_EQ(created.error, 0);
    EXPECT_EQ(platform::close(created.value), 0);
    EXPECT_EQ(platform::close(created.value), 6);
}

// The run-time never closes a standard handle; a file's handle it does.
TEST_F(FileServices, TheRunTimeNeverClosesAStandardHandle) {
    for (const platform::Handle standard : {platform::Handle{0}, platform::Handle{1}, platform::Handle{2}}) {
        EXPECT_TRUE(platform::is_standard_handle(standard)) << standard;
    }
    EXPECT_FALSE(platform::is_standard_handle(3));
    EXPECT_EQ(in_child([] {
                  std::string found;
                  for (const platform::Handle standard :
                       {platform::Handle{0}, platform::Handle{1}, platform::Handle{2}}) {
                      const bool open_before = fcntl(standard, F_GETFD) != -1;
                      TextStream stream{};
                      stream.handle = standard;
                      found += mismatch("close_handle of a standard handle", close_handle(stream), 0);
                      found += open_before && fcntl(standard, F_GETFD) == -1
                                   ? "standard handle " + std::to_string(standard) + " was closed\n"
                                   : "";
                  }
                  return found;
              }),
              "");
    const Outcome created = platform::create(at("file").c_str());
    ASSERT_EQ(created.error, 0);
    TextStream stream{};
    stream.handle = created.value;
    EXPECT_EQ(close_handle(stream), 0);
    EXPECT_EQ(fcntl(created.value, F_GETFD), -1) << "a file's handle is closed";
}

TEST_F(FileServices, ReadGivesTheBytesOrItsNumber) {
    make_file("file", "four");
    const Outcome opened = platform::open_read(at("file").c_str());
    ASSERT_EQ(opened.error, 0);
    std::array<std::uint8_t, 16> into{};
    const Outcome got = platform::read(opened.value, into);
    EXPECT_EQ(got.error, 0);
    EXPECT_EQ(got.value, 4);
    EXPECT_EQ(platform::close(opened.value), 0);

    // A terminal whose other side has gone fails with EIO.
    const PseudoTerminal terminal = open_pseudo_terminal();
    GEN4_REQUIRE_PRIVILEGE(terminal.failure.empty(), terminal.failure);
    const int master = terminal.master;
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    close(slave);
    EXPECT_EQ(platform::read(static_cast<platform::Handle>(master), into).error, 162);
    close(master);
}

TEST_F(FileServices, DeviceInfoMarksOnlyCharacterDevices) {
    make_file("file");
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int file = open(at("file").c_str(), O_RDONLY | O_CLOEXEC);
    const Outcome device = platform::device_info(static_cast<platform::Handle>(null));
    EXPECT_EQ(device.error, 0);
    EXPECT_EQ(device.value & platform::char_device_bit, platform::char_device_bit);
    for (const int fd : {file, fds[0]}) {
        const Outcome other = platform::device_info(static_cast<platform::Handle>(fd));
        EXPECT_EQ(other.error, 0);
        EXPECT_EQ(other.value & platform::char_device_bit, 0);
    }
    for (const int fd : {null, file, fds[0], fds[1]}) {
        close(fd);
    }
}

}  // namespace
