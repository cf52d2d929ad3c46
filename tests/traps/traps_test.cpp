// The keyboard break and the division trap on the real programs.
#include "file_oracle.h"
#include "process_runner.h"
#include "requirements.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>

using namespace std::chrono_literals;

namespace {

const std::string& sample(const char* name) {
    return oracle::sample(name);
}

class TrapsTest : public ::testing::Test {
protected:
    e2e::Child start(const char* program) {
        e2e::Launch launch;
        launch.argv = {program};
        launch.dir = dir.path();
        return e2e::start(launch);
    }

    // A FIFO in the file's place, opened for reading before the program
    // starts, with its pipe made as small as the system allows; -1 on
    // failure.
    int open_small_fifo(const char* name) {
        if (mkfifo((dir / name).c_str(), 0600) != 0) {
            return -1;
        }
        const int reader = open((dir / name).c_str(), O_RDONLY | O_NONBLOCK);
#ifdef F_SETPIPE_SZ
        fcntl(reader, F_SETPIPE_SZ, 4096);
#endif
        return reader;
    }

    // What a FIFO's writer writes until it closes, within a bound.
    static std::string read_to_end(int reader, std::chrono::milliseconds limit) {
        std::string got;
        std::array<char, 4096> chunk{};
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            pollfd ready{reader, POLLIN, 0};
            poll(&ready, 1, 100);
            const ssize_t n = read(reader, chunk.data(), chunk.size());
            if (n == 0) {
                break;
            }
            if (n > 0) {
                got.append(chunk.data(), static_cast<std::size_t>(n));
            }
        }
        return got;
    }

    // The program is blocked in that system call, within a bound.
    static void expect_blocked_in(const e2e::Child& child, long syscall_number) {
        std::string why;
        EXPECT_TRUE(e2e::blocked_in(child.pid, syscall_number, 5000ms, why)) << why;
    }

    e2e::ScratchDir dir;
};

// What an integer division by zero does on the machine the tests run on.
enum class ZeroDivision {
    traps,             // the processor traps at the dividing instruction
    library_raises,    // the support library's zero-divisor routine raises SIGFPE
    gives_zero,        // no trap: the quotient is 0
    gives_minus_one,   // no trap: the quotient is all ones
    gives_anything,    // no trap: the quotient is undefined
    emulator_sigtrap,  // the trap instruction the compiler adds, which the
                       // system makes SIGFPE, arrives as SIGTRAP
};

#if defined(__aarch64__)
constexpr ZeroDivision zero_division = ZeroDivision::gives_zero;
#elif defined(__riscv)
constexpr ZeroDivision zero_division = ZeroDivision::gives_minus_one;
#elif defined(__powerpc__)
constexpr ZeroDivision zero_division = ZeroDivision::gives_anything;
#elif defined(__ARM_EABI__) && !defined(__ARM_FEATURE_IDIV)
constexpr ZeroDivision zero_division = ZeroDivision::library_raises;
#elif defined(__mips__) && defined(GEN4_UNDER_EMULATOR)
// MIPS divides without a trap; the compiler follows each division with a
// conditional trap (teq, code 7), which Linux turns into SIGFPE with
// FPE_INTDIV, but qemu-user into SIGTRAP.
constexpr ZeroDivision zero_division = ZeroDivision::emulator_sigtrap;
#else
constexpr ZeroDivision zero_division = ZeroDivision::traps;
#endif

// The start and size of the first symbol of the program whose name holds
// `name`, as nm shows them; size 0 when there is none.
std::pair<unsigned long, unsigned long> symbol_in(const char* program, const std::string& name) {
    const std::string command = std::string("nm -S --defined-only ") + program + " 2>/dev/null";
    FILE* nm = popen(command.c_str(), "r");
    if (nm == nullptr) {
        return {0, 0};
    }
    std::pair<unsigned long, unsigned long> found{0, 0};
    std::array<char, 512> line{};
    while (std::fgets(line.data(), line.size(), nm) != nullptr) {
        char type = 0;
        std::array<char, 256> symbol{};
        unsigned long a = 0;
        unsigned long s = 0;
        if (found.second == 0 &&
            std::sscanf(line.data(), "%lx %lx %c %255s", &a, &s, &type, symbol.data()) == 4 &&
            std::string(symbol.data()).find(name) != std::string::npos) {
            found = {a, s};
#ifdef __arm__
            found.first &= ~1UL;  // the bit that marks Thumb code
#endif
        }
    }
    pclose(nm);
    return found;
}

// The address of the label `name` in the program, as nm shows it (a label
// has no size); nothing when there is none.
std::optional<unsigned long> label_in(const char* program, const std::string& name) {
    const std::string command = std::string("nm --defined-only ") + program + " 2>/dev/null";
    FILE* nm = popen(command.c_str(), "r");
    if (nm == nullptr) {
        return std::nullopt;
    }
    std::optional<unsigned long> found;
    std::array<char, 512> line{};
    while (std::fgets(line.data(), line.size(), nm) != nullptr) {
        unsigned long a = 0;
        char type = 0;
        std::array<char, 256> symbol{};
        if (std::sscanf(line.data(), "%lx %c %255s", &a, &type, symbol.data()) == 3 &&
            symbol.data() == name) {
            found = a;
        }
    }
    pclose(nm);
    return found;
}

// Where the program's image starts, as its first loaded segment's address
// less that segment's offset in the file (readelf shows them); the trap
// locations count from there. Nothing when readelf shows none.
std::optional<unsigned long> image_start(const char* program) {
    const std::string command = std::string("readelf -lW ") + program + " 2>/dev/null";
    FILE* readelf = popen(command.c_str(), "r");
    if (readelf == nullptr) {
        return std::nullopt;
    }
    std::optional<unsigned long> found;
    std::array<char, 512> line{};
    while (std::fgets(line.data(), line.size(), readelf) != nullptr) {
        unsigned long file_offset = 0;
        unsigned long address = 0;
        if (!found && std::sscanf(line.data(), " LOAD %lx %lx", &file_offset, &address) == 2) {
            found = address - file_offset;
        }
    }
    pclose(readelf);
    return found;
}

TEST_F(TrapsTest, ADivisionByZeroEndsWith200AtTheSameNonZeroPlaceWhereThisMachineTrapsOnIt) {
    if (zero_division == ZeroDivision::emulator_sigtrap) {
        e2e::Child child = start(GEN4_DIVISION_TRAP_PROGRAM);
        const e2e::Result ended = e2e::wait(child, 3000ms);
        EXPECT_FALSE(ended.exited);
        EXPECT_EQ(ended.status, SIGTRAP);
        EXPECT_EQ(ended.out, "") << "no report";
        return;
    }
    if (zero_division != ZeroDivision::traps && zero_division != ZeroDivision::library_raises) {
        // No trap: the division gives a quotient, which the program ends with.
        const e2e::Result ended = [&] {
            e2e::Child child = start(GEN4_DIVISION_TRAP_PROGRAM);
            return e2e::wait(child, 3000ms);
        }();
        EXPECT_TRUE(ended.exited) << ended.failure;
        EXPECT_EQ(ended.out, "") << "no report";
        if (zero_division == ZeroDivision::gives_zero) {
            EXPECT_EQ(ended.status, 0);
        } else if (zero_division == ZeroDivision::gives_minus_one) {
            EXPECT_EQ(ended.status, 255);
        }
        return;
    }
    const std::regex form(R"(Runtime error 200 at ([0-9A-F]{4}):([0-9A-F]{4})\.\r\n)");
    std::string first_location;
    for (int run = 0; run < 2; ++run) {
        e2e::Child child = start(GEN4_DIVISION_TRAP_PROGRAM);
        const e2e::Result ended = e2e::wait(child, 3000ms);
        EXPECT_EQ(ended.status, 200);
        std::smatch location;
        ASSERT_TRUE(std::regex_match(ended.out, location, form)) << ended.out;
        EXPECT_NE(location[1].str() + location[2].str(), "00000000");
        if (run == 0) {
            first_location = location[1].str() + ":" + location[2].str();
        } else {
            EXPECT_EQ(location[1].str() + ":" + location[2].str(), first_location) << "the same on every run";
        }
    }
    // segment * 16 + offset is the byte offset in the image: it lies in the
    // code of the function that divides, or of the library routine that
    // raised the signal for it.
    const unsigned long segment = std::stoul(first_location.substr(0, 4), nullptr, 16);
    const unsigned long offset = std::stoul(first_location.substr(5, 4), nullptr, 16);
    const unsigned long linear = segment * 16 + offset;
    const std::string routine =
        zero_division == ZeroDivision::library_raises ? "__aeabi_idiv0" : "divide_by_zero";
    const auto [start_address, size] = symbol_in(GEN4_DIVISION_TRAP_PROGRAM, routine);
    GEN4_REQUIRE(size != 0, "nm could not show the symbol " + routine +
                                " (Debian package binutils); the location was " + first_location);
    const std::optional<unsigned long> image = image_start(GEN4_DIVISION_TRAP_PROGRAM);
    GEN4_REQUIRE(image.has_value(),
                 "readelf could not show the program's segments (Debian package binutils)");
    if (zero_division == ZeroDivision::library_raises) {
        // The signal carries no address: the report names the routine's
        // first instruction.
        EXPECT_EQ(linear, start_address - *image) << std::hex << "__aeabi_idiv0 at " << start_address;
    } else {
        EXPECT_GE(linear, start_address - *image);
        EXPECT_LT(linear, start_address - *image + size);
    }
#if defined(__x86_64__) || defined(__i386__)
    // Here the program names its dividing instruction: the location is
    // that instruction, not the one after it.
    const std::optional<unsigned long> instruction =
        label_in(GEN4_DIVISION_TRAP_PROGRAM, "gen4_dividing_instruction");
    GEN4_REQUIRE(instruction.has_value(),
                 "nm could not show the label gen4_dividing_instruction "
                 "(Debian package binutils); the location was " +
                     first_location);
    EXPECT_EQ(linear, *instruction - *image) << std::hex << "the dividing instruction at " << *instruction;
#endif
}

#ifndef GEN4_STATIC_PROGRAMS
// A break while the termination of a division trap runs (raised just before
// the break's vector goes back, by a preloaded helper) is taken there: the
// trap's handler leaves the break unblocked, and the run ends with 255 in
// silence where it would have reported the trap. A static program loads no
// helper.
TEST_F(TrapsTest, ABreakDuringTheTerminationOfADivisionTrapEndsWith255InSilence) {
    if (zero_division != ZeroDivision::traps && zero_division != ZeroDivision::library_raises) {
        const std::string why = "a division by zero does not trap on this machine";
        requirements::note_skip(why);
        GTEST_SKIP() << why;
    }
    e2e::Launch launch;
    launch.argv = {GEN4_DIVISION_TRAP_PROGRAM};
    launch.dir = dir.path();
    launch.extra_env = {"LD_PRELOAD=" GEN4_BREAK_IN_WINDOW_PRELOAD, "GEN4_BREAK_IN=sigaction"};
    e2e::Child child = e2e::start(launch);
    const e2e::Result ended = e2e::wait(child, 3000ms);
    ASSERT_TRUE(ended.exited) << ended.failure;
    EXPECT_EQ(ended.status, 255);
    EXPECT_EQ(ended.out, "");
    EXPECT_EQ(ended.err, "");
}
#endif

TEST_F(TrapsTest, ABreakWhileTheCreateWaitsOnAFifoEndsWith255AtOnce) {
    ASSERT_EQ(mkfifo((dir / "4_6.tst").c_str(), 0600), 0);
    e2e::Child child = start(GEN4_GEN4_6);
    expect_blocked_in(child, SYS_openat);
    const auto sent = std::chrono::steady_clock::now();
    kill(child.pid, SIGINT);
    const e2e::Result ended = e2e::wait(child, 1000ms);
    EXPECT_TRUE(ended.exited) << "it must end within a second";
    EXPECT_EQ(ended.status, 255);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 1000ms);
    EXPECT_EQ(ended.out, "");
    EXPECT_EQ(ended.err, "");
}

// Started with SIGINT ignored, as a shell starts a script's background
// job, the program keeps it ignored: a break changes nothing.
TEST_F(TrapsTest, AnInheritedIgnoredBreakStaysIgnored) {
    ASSERT_EQ(mkfifo((dir / "4_6.tst").c_str(), 0600), 0);
    e2e::Launch launch;
    launch.argv = {GEN4_GEN4_6};
    launch.dir = dir.path();
    launch.ignore_sigint = true;
    e2e::Child child = e2e::start(launch);
    expect_blocked_in(child, SYS_openat);
    kill(child.pid, SIGINT);
    EXPECT_FALSE(e2e::ends_within(child, 300ms)) << "the ignored break ended it";
    // Let the create go on: a reader for the FIFO gets the whole file.
    const int reader = open((dir / "4_6.tst").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const std::string got = read_to_end(reader, 10s);
    close(reader);
    const e2e::Result ended = e2e::wait(child, 5000ms);
    EXPECT_TRUE(ended.exited) << ended.failure;
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.out, "");
    EXPECT_TRUE(got == sample("4_6.tst")) << "the FIFO got " << got.size() << " bytes";
}

TEST_F(TrapsTest, ABreakMidStreamLeavesTheSlowReaderAPrefixAndThenItsEnd) {
    // The reader takes its time, so the program blocks in its writes.
    const int reader = open_small_fifo("4_7.tst");
    ASSERT_GE(reader, 0);
    e2e::Child child = start(GEN4_GEN4_7);
    // Wait for the writer, then read slowly.
    std::string got;
    std::array<char, 512> chunk{};
    bool sent = false;
    const auto until = std::chrono::steady_clock::now() + 5s;
    for (;;) {
        const ssize_t n = read(reader, chunk.data(), chunk.size());
        if (n > 0) {
            got.append(chunk.data(), static_cast<std::size_t>(n));
            if (!sent && got.size() > 6000) {
                kill(child.pid, SIGINT);
                sent = true;
            }
            std::this_thread::sleep_for(5ms);
        } else if (n == 0 && sent) {
            break;  // the writer has closed the file: its end
        } else if (std::chrono::steady_clock::now() > until) {
            break;
        } else {
            std::this_thread::sleep_for(2ms);
        }
    }
    close(reader);
    const e2e::Result ended = e2e::wait(child, 2000ms);
    EXPECT_TRUE(sent);
    EXPECT_EQ(ended.status, 255);
    EXPECT_EQ(ended.out, "");
    const std::string whole = sample("4_7.tst");
    EXPECT_LT(got.size(), whole.size()) << "a proper prefix";
    EXPECT_EQ(got, whole.substr(0, got.size()));
}

TEST_F(TrapsTest, ASecondBreakEndsAWriteThatCannotFinish) {
    // A reader that never reads: the program's write blocks once the pipe
    // is full.
    const int reader = open_small_fifo("4_7.tst");
    ASSERT_GE(reader, 0);
    e2e::Child child = start(GEN4_GEN4_7);
    expect_blocked_in(child, SYS_write);
    kill(child.pid, SIGINT);
    // The first break waits for the write in progress, which cannot end.
    EXPECT_FALSE(e2e::ends_within(child, 300ms)) << "ended on the first break";
    expect_blocked_in(child, SYS_write);
    kill(child.pid, SIGINT);
    const e2e::Result ended = e2e::wait(child, 1000ms);
    close(reader);
    EXPECT_TRUE(ended.exited) << "the second break must end it";
    EXPECT_EQ(ended.status, 255);
    EXPECT_EQ(ended.out, "");
}

TEST_F(TrapsTest, ASentSigfpeIsNoDivisionTrap) {
    // Another process's SIGFPE has no location in the program: it has the
    // system's default effect, with no report.
    ASSERT_EQ(mkfifo((dir / "4_6.tst").c_str(), 0600), 0);
    e2e::Child child = start(GEN4_GEN4_6);
    expect_blocked_in(child, SYS_openat);
    kill(child.pid, SIGFPE);
    const e2e::Result ended = e2e::wait(child, 1000ms);
    EXPECT_FALSE(ended.exited);
    EXPECT_EQ(ended.status, SIGFPE);
    EXPECT_EQ(ended.out, "");
}

}  // namespace
