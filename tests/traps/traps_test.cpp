// The keyboard break and the division trap on the real programs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A started program: its pid and the read end of its standard output.
struct Child {
    pid_t pid;
    int out;
};

Child start(const char* program, const fs::path& dir) {
    int pipe_fds[2];
    EXPECT_EQ(pipe(pipe_fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) {
            _exit(126);
        }
        dup2(pipe_fds[1], STDOUT_FILENO);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        // The child starts with SIGINT taken as it is by default.
        signal(SIGINT, SIG_DFL);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe_fds[1]);
    return {pid, pipe_fds[0]};
}

struct Ended {
    int status;  // the exit status, or -1 when it did not exit by itself
    std::string out;
};

// Waits at most `limit` for the child; kills it when it takes longer.
Ended finish(const Child& child, std::chrono::milliseconds limit = 3000ms) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int raw = 0;
    while (waitpid(child.pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &raw, 0);
            raw = -1;
            break;
        }
        std::this_thread::sleep_for(5ms);
    }
    std::string out;
    std::array<char, 256> chunk{};
    ssize_t got = 0;
    while ((got = read(child.out, chunk.data(), chunk.size())) > 0) {
        out.append(chunk.data(), static_cast<std::size_t>(got));
    }
    close(child.out);
    return {raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/gen4-traps-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

std::string sample(const char* name) {
    std::ifstream in(std::string(GEN4_SAMPLES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using TrapsTest = ScratchDir;

TEST_F(TrapsTest, ADivisionTrapEndsWith200AtTheSameNonZeroPlaceInsideTheDividingCode) {
    const std::regex form(R"(Runtime error 200 at ([0-9A-F]{4}):([0-9A-F]{4})\.\r\n)");
    std::string first_place;
    for (int run = 0; run < 2; ++run) {
        const Ended ended = finish(start(GEN4_DIVISION_TRAP_PROGRAM, dir));
        EXPECT_EQ(ended.status, 200);
        std::smatch place;
        ASSERT_TRUE(std::regex_match(ended.out, place, form)) << ended.out;
        EXPECT_NE(place[1].str() + place[2].str(), "00000000");
        if (run == 0) {
            first_place = place[1].str() + ":" + place[2].str();
        } else {
            EXPECT_EQ(place[1].str() + ":" + place[2].str(), first_place) << "the same on every run";
        }
    }
    // segment * 16 + offset is the byte offset in the image: it lies in the
    // code of the function that divides.
    const unsigned long segment = std::stoul(first_place.substr(0, 4), nullptr, 16);
    const unsigned long offset = std::stoul(first_place.substr(5, 4), nullptr, 16);
    const unsigned long linear = segment * 16 + offset;
    const std::string command =
        std::string("nm -S --defined-only ") + GEN4_DIVISION_TRAP_PROGRAM + " 2>/dev/null";
    FILE* nm = popen(command.c_str(), "r");
    ASSERT_NE(nm, nullptr);
    unsigned long start_address = 0;
    unsigned long size = 0;
    std::array<char, 512> line{};
    while (std::fgets(line.data(), line.size(), nm) != nullptr) {
        char type = 0;
        std::array<char, 256> symbol{};
        unsigned long a = 0;
        unsigned long s = 0;
        if (std::sscanf(line.data(), "%lx %lx %c %255s", &a, &s, &type, symbol.data()) == 4 &&
            std::string(symbol.data()).find("divide_by_zero") != std::string::npos) {
            start_address = a;
            size = s;
        }
    }
    pclose(nm);
    if (size == 0) {
        GTEST_SKIP() << "nm could not show the symbol divide_by_zero; the place was " << first_place;
    }
    EXPECT_GE(linear, start_address);
    EXPECT_LT(linear, start_address + size);
}

TEST_F(TrapsTest, ABreakWhileTheCreateWaitsOnAFifoEndsWith255AtOnce) {
    ASSERT_EQ(mkfifo((dir / "4_6.tst").c_str(), 0600), 0);
    const Child child = start(GEN4_GEN4_6, dir);
    std::this_thread::sleep_for(200ms);  // long enough to be blocked in the open
    const auto sent = std::chrono::steady_clock::now();
    kill(child.pid, SIGINT);
    const Ended ended = finish(child, 1000ms);
    EXPECT_EQ(ended.status, 255) << "it must end within a second";
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 1000ms);
    EXPECT_EQ(ended.out, "");
}

TEST_F(TrapsTest, ABreakMidStreamLeavesTheSlowReaderAPrefixAndThenItsEnd) {
    ASSERT_EQ(mkfifo((dir / "4_7.tst").c_str(), 0600), 0);
    // The reader opens first and shrinks the pipe, so the program blocks in
    // its writes while the reader takes its time.
    const int reader = open((dir / "4_7.tst").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
#ifdef F_SETPIPE_SZ
    fcntl(reader, F_SETPIPE_SZ, 4096);
#endif
    const Child child = start(GEN4_GEN4_7, dir);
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
    const Ended ended = finish(child, 2000ms);
    EXPECT_TRUE(sent);
    EXPECT_EQ(ended.status, 255);
    EXPECT_EQ(ended.out, "");
    const std::string whole = sample("4_7.tst");
    EXPECT_LT(got.size(), whole.size()) << "a proper prefix";
    EXPECT_EQ(got, whole.substr(0, got.size()));
}

}  // namespace
