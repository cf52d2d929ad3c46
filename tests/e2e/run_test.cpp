// Runs that succeed: the file, byte for byte, whatever the process was
// started with.
#include "expectations.h"
#include "generator/check_locations.h"
#include "pseudo_terminal.h"
#include "requirements.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace e2e {
namespace {

class EveryProgram : public ::testing::TestWithParam<Program> {};

TEST_P(EveryProgram, WritesItsSampleSilently) {
    ScratchDir dir;
    expect_silent_success(run(launch(GetParam().path, dir)));
    EXPECT_EQ(read_file(dir / GetParam().file), sample(GetParam()));
}

#ifndef GEN4_WITHOUT_SANITIZERS
TEST_P(EveryProgram, SanitizedBuildWritesTheSameBytes) {
    ScratchDir dir;
    expect_silent_success(run(launch(GetParam().sanitized, dir)));
    EXPECT_EQ(read_file(dir / GetParam().file), sample(GetParam()));
}
#endif

TEST_P(EveryProgram, SecondRunTruncatesALongerFile) {
    ScratchDir dir;
    const std::string longer = sample(GetParam()) + std::string(1000, 'x');
    std::ofstream(dir / GetParam().file, std::ios::binary) << longer;
    expect_silent_success(run(launch(GetParam().path, dir)));
    EXPECT_EQ(read_file(dir / GetParam().file), sample(GetParam()));
    expect_silent_success(run(launch(GetParam().path, dir)));
    EXPECT_EQ(read_file(dir / GetParam().file), sample(GetParam()));
}

// The file is created for everyone to read and write, less what the user's
// file mode creation mask takes away, as any file a program makes.
TEST(CreatedFile, HasTheModeTheUmaskLeaves) {
    const Program& p = program("gen4_4");
    for (const int mask : {0, 02, 022, 027, 077}) {
        SCOPED_TRACE(::testing::Message() << "umask 0" << std::oct << mask);
        ScratchDir dir;
        Launch l = launch(p.path, dir);
        l.umask = mask;
        expect_silent_success(run(l));
        struct stat status {};
        ASSERT_EQ(stat((dir / p.file).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777U, 0666U & ~static_cast<unsigned>(mask))
            << std::oct << status.st_mode;
    }
}

// An existing file over 2 GiB, sparse: a 32-bit build without 64-bit file
// offsets could not open it (EOVERFLOW) and ended with 5 at the create.
TEST(LargeExistingFile, IsTruncatedAndRewritten) {
    ScratchDir dir;
    const Program& gen4_7 = program("gen4_7");
    constexpr off_t three_gib = off_t{3} << 30;
    static_assert(sizeof(off_t) == 8, "the tests are built with 64-bit file offsets too");
    const int made = open((dir / gen4_7.file).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(made, 0);
    const bool sized = ftruncate(made, three_gib) == 0;
    close(made);
    GEN4_REQUIRE(sized, "the scratch folder's file system cannot hold a sparse 3 GiB file");
    expect_silent_success(run(launch(gen4_7.path, dir)));
    EXPECT_EQ(read_file(dir / gen4_7.file), sample(gen4_7));
}

// Standard input is a file the test shares with the program: had the
// program read any of it, the shared offset would have moved.
TEST_P(EveryProgram, IgnoresArgumentsAndNeverReadsStandardInput) {
    ScratchDir dir;
    ScratchDir elsewhere;
    const std::string input = elsewhere / "input";
    std::ofstream(input, std::ios::binary) << "60\r\n1 2 3\r\n";
    const int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);

    Launch l = launch(GetParam().path, dir);
    l.argv.insert(l.argv.end(), {"--help", "-o", "other.tst", "99", ""});
    l.stdin_fd = in;
    expect_silent_success(run(l));
    EXPECT_EQ(lseek(in, 0, SEEK_CUR), 0) << "standard input was read";
    close(in);
    EXPECT_EQ(read_file(dir / GetParam().file), sample(GetParam()));
    EXPECT_FALSE(exists(dir / "other.tst"));
}

std::string program_name(const ::testing::TestParamInfo<Program>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(, EveryProgram, ::testing::ValuesIn(programs()), program_name);

// Only the program's own file, nothing else, is left in its folder.
std::vector<std::string> folder_entries(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// The standard handles a program is started without, in turn and all three.
struct ClosedHandles {
    const char* name;
    bool in, out, err;
};
const ClosedHandles closed_handle_cases[] = {
    {"stdin closed", true, false, false},
    {"stdout closed", false, true, false},
    {"stderr closed", false, false, true},
    {"all three closed", true, true, true},
};

TEST(StandardHandles, ClosedAtStartTheFileIsStillExact) {
    const Program& p = program("gen4_6");
    for (const ClosedHandles& c : closed_handle_cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        Launch l = launch(p.path, dir);
        l.close_stdin = c.in;
        l.close_stdout = c.out;
        l.close_stderr = c.err;
        expect_silent_success(run(l));
        EXPECT_EQ(read_file(dir / p.file), sample(p));
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{p.file});
    }
}

// A standard handle the program was started without holds the null device
// for the whole run: seen while the program is blocked in a write of its
// file, a FIFO whose small pipe the test does not read yet.
TEST(StandardHandles, ClosedAtStartHoldTheNullDeviceDuringTheRun) {
    const Program& p = program("gen4_6");
    for (const ClosedHandles& c : closed_handle_cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        ASSERT_EQ(mkfifo((dir / p.file).c_str(), 0600), 0);
        const int reader = open((dir / p.file).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 4096), 0);
        Launch l = launch(p.path, dir);
        l.close_stdin = c.in;
        l.close_stdout = c.out;
        l.close_stderr = c.err;
        Child child = start(l);
        std::string why;
        EXPECT_TRUE(blocked_in(child.pid, SYS_write, std::chrono::milliseconds{5000}, why)) << why;
        const bool closed[] = {c.in, c.out, c.err};
        for (int fd = 0; fd <= 2; ++fd) {
            if (!closed[fd]) {
                continue;
            }
            std::error_code none;
            const std::string held =
                std::filesystem::read_symlink(
                    "/proc/" + std::to_string(child.pid) + "/fd/" + std::to_string(fd), none)
                    .string();
            EXPECT_EQ(held, "/dev/null") << "standard handle " << fd;
        }
        // Read it all, then the end the program's close gives.
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{10};
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{reader, POLLIN, 0};
            poll(&ready, 1, 100);
            char buffer[4096];
            const ssize_t n = read(reader, buffer, sizeof buffer);
            if (n == 0) {
                break;
            }
            if (n > 0) {
                got.append(buffer, static_cast<std::size_t>(n));
            }
        }
        close(reader);
        expect_silent_success(wait(child));
        EXPECT_EQ(got, sample(p));
    }
}

// gen4_6 with `out` as its standard output, in a folder removed once it
// is in it: its create fails with 3, and it reports that.
Result run_where_the_create_fails(int out) {
    ScratchDir dir;
    Launch l = launch(program("gen4_6").path, dir);
    l.remove_dir = true;
    l.stdout_fd = out;
    return run(l);
}

// SIGPIPE starts at its default disposition in the child, so only the
// program's own handling keeps a report into a dead pipe from killing it.
TEST(StandardHandles, PipeWithoutReaderStillGivesTheCodeAsExitStatus) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    close(fds[0]);
    const Result r = run_where_the_create_fails(fds[1]);
    close(fds[1]);
    ASSERT_TRUE(r.exited) << "ended by signal " << r.status;
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "");
}

// A pipe in packet mode keeps each write apart: the report is one write,
// so the lines of programs that share one pipe never mix.
TEST(StandardHandles, TheReportIsOneWrite) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC | O_DIRECT), 0);
    // Room for a packet per byte of the report.
    ASSERT_GT(fcntl(fds[1], F_SETPIPE_SZ, 64 * 4096), 0);
    const Result r = run_where_the_create_fails(fds[1]);
    close(fds[1]);
    EXPECT_EQ(r.status, 3);
    std::array<char, 4096> packet{};
    const ssize_t first = read(fds[0], packet.data(), packet.size());
    close(fds[0]);
    EXPECT_EQ(std::string(packet.data(), static_cast<std::size_t>(std::max<ssize_t>(first, 0))),
              report(3, check_location::create));
}

// The runner never hangs: a program reaped behind its back ends the wait
// at once with a failure, and one that runs on is killed at the limit.
TEST(Runner, EveryWaitEndsAndSaysWhy) {
    ScratchDir dir;
    Launch quick;
    quick.argv = {"/bin/true"};
    quick.dir = dir.path();
    Child reaped = start(quick);
    ASSERT_EQ(waitpid(reaped.pid, nullptr, 0), reaped.pid);
    const Result lost = wait(reaped, std::chrono::milliseconds{5000});
    EXPECT_FALSE(lost.exited);
    EXPECT_FALSE(lost.timed_out);
    EXPECT_NE(lost.failure.find("waitpid failed"), std::string::npos) << lost.failure;

    Launch slow;
    slow.argv = {"/bin/sleep", "60"};
    slow.dir = dir.path();
    Child running = start(slow);
    const auto began = std::chrono::steady_clock::now();
    const Result killed = wait(running, std::chrono::milliseconds{200});
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds{5});
    EXPECT_TRUE(killed.timed_out);
    EXPECT_FALSE(killed.exited);
    EXPECT_EQ(killed.status, SIGKILL);
}

TEST(CharacterDevice, DevNullAsStandardOutputIsFine) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(null, 0);
    const Program& p = program("gen4_6");
    ScratchDir dir;
    Launch l = launch(p.path, dir);
    l.stdout_fd = null;
    expect_silent_success(run(l));
    close(null);
    EXPECT_EQ(read_file(dir / p.file), sample(p));
}

// A terminal is a character device whose output the test can read back:
// a successful run puts nothing on it, a failed one exactly the report.
TEST(CharacterDevice, TerminalSeesNothingButTheReport) {
    const PseudoTerminal terminal = open_pseudo_terminal();
    GEN4_REQUIRE_PRIVILEGE(terminal.failure.empty(), terminal.failure);
    const int master = terminal.master;
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);

    const auto drain = [master] {
        std::string got;
        pollfd pfd{master, POLLIN, 0};
        while (poll(&pfd, 1, 200) > 0 && (pfd.revents & POLLIN) != 0) {
            char buf[256];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) {
                break;
            }
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    };

    const Program& p = program("gen4_6");
    {
        ScratchDir dir;
        Launch l = launch(p.path, dir);
        l.stdout_fd = slave;
        expect_silent_success(run(l));
        EXPECT_EQ(drain(), "");
        EXPECT_EQ(read_file(dir / p.file), sample(p));
    }
    {
        const Result r = run_where_the_create_fails(slave);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(drain(), report(3, check_location::create));
    }
    close(slave);
    close(master);
}

}  // namespace
}  // namespace e2e
