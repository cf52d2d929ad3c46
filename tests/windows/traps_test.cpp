// The division trap and the keyboard break on Windows, through programs on
// the run-time.
#include "child_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <thread>

namespace {

using windows_test::Child;
using windows_test::Result;

std::string test_name() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

class DivisionTrap : public ::testing::TestWithParam<const char*> {};

TEST_P(DivisionTrap, EndsWith200AtTheSameNonZeroPlaceInsideTheDividingFunction) {
    const std::regex form(R"(Runtime error 200 at ([0-9A-F]{4}):([0-9A-F]{4})\.\r\n)");
    const std::string dir = windows_test::scratch_dir(test_name());
    std::string first_place;
    for (int run = 0; run < 2; ++run) {
        const Result r = windows_test::run({GEN4_DIVISION_TRAP, GetParam(), dir});
        EXPECT_EQ(r.status, 200U);
        std::smatch place;
        ASSERT_TRUE(std::regex_match(r.out, place, form)) << r.out;
        const std::string text = place[1].str() + ":" + place[2].str();
        EXPECT_NE(text, "0000:0000");
        if (run == 0) {
            first_place = text;
        } else {
            EXPECT_EQ(text, first_place) << "the same on every run";
        }
        // segment * 16 + offset is the byte offset from the image base: it
        // lies in the code of the function that divides.
        unsigned long begin = 0;
        unsigned long end = 0;
        ASSERT_EQ(std::sscanf(r.err.c_str(), "%lx %lx", &begin, &end), 2) << r.err;
        const unsigned long linear =
            std::stoul(place[1].str(), nullptr, 16) * 16 + std::stoul(place[2].str(), nullptr, 16);
        EXPECT_GE(linear, begin);
        EXPECT_LT(linear, end);
    }
}

INSTANTIATE_TEST_SUITE_P(Traps, DivisionTrap, ::testing::Values("zero", "overflow"));

// The probe's text: "1 2 3 ..." as far as `size` bytes.
std::string probe_text(std::size_t size) {
    std::string text;
    for (int k = 1; text.size() < size; ++k) {
        text += std::to_string(k) + " ";
    }
    return text.substr(0, size);
}

// A pipe whose one instance is the probe's output file.
class Pipe {
public:
    explicit Pipe(const std::string& name)
        : name_(name),
          server_(CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 256, 256,
                                   0, nullptr)) {}
    ~Pipe() { CloseHandle(server_); }
    bool made() const { return server_ != INVALID_HANDLE_VALUE; }

    // Reads until the writer has gone, `chunk` bytes every `pause_ms`.
    std::string read_to_end(DWORD chunk, DWORD pause_ms) {
        ConnectNamedPipe(server_, nullptr);  // the probe may be connected already
        std::string got;
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(server_, buffer, chunk, &n, nullptr) != FALSE) {
            got.append(buffer, n);
            Sleep(pause_ms);
        }
        return got;
    }

private:
    std::string name_;
    HANDLE server_;
};

std::string pipe_name() {
    static int count = 0;
    return "\\\\.\\pipe\\gen4-break-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
}

unsigned long handed(const Result& r) {
    unsigned long n = 0;
    return std::sscanf(r.err.c_str(), "handed %lu", &n) == 1 ? n : 0;
}

TEST(KeyboardBreak, AWriteNobodyReadsIsInterruptedAndTheProgramEndsWith255) {
    const std::string name = pipe_name();
    Pipe pipe(name);
    ASSERT_TRUE(pipe.made());
    const std::string dir = windows_test::scratch_dir(test_name());
    Child probe({GEN4_BREAK_PROBE, name + " direct", dir});
    const Result r = probe.wait(3000);
    EXPECT_TRUE(r.ended) << "still blocked 3 s after its start";
    EXPECT_EQ(r.status, 255U);
    EXPECT_EQ(r.out, "") << "no report";
    EXPECT_GT(handed(r), 0UL) << r.err;
    EXPECT_LT(r.seconds, 2.0) << "the break is acted on at once";
    const std::string got = pipe.read_to_end(4096, 0);
    EXPECT_EQ(got, probe_text(got.size())) << "a prefix of what was handed to the stream";
}

TEST(KeyboardBreak, ASlowReaderGetsEveryByteHandedBeforeTheBreakAndThenTheEnd) {
    const std::string name = pipe_name();
    Pipe pipe(name);
    ASSERT_TRUE(pipe.made());
    const std::string dir = windows_test::scratch_dir(test_name());
    Child probe({GEN4_BREAK_PROBE, name + " direct", dir});
    std::string got;
    std::thread reader([&] { got = pipe.read_to_end(32, 5); });
    const Result r = probe.wait(5000);
    reader.join();
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.status, 255U);
    EXPECT_EQ(r.out, "");
    ASSERT_GT(handed(r), 0UL) << r.err;
    EXPECT_GE(got.size(), handed(r)) << "the write in progress was finished";
    EXPECT_EQ(got, probe_text(got.size()));
}

}  // namespace
