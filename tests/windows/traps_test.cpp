// The division trap and the keyboard break on Windows, through programs on
// the run-time.
#include "child_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <utility>

namespace {

using windows_test::Child;
using windows_test::Result;

std::string test_name() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

class DivisionTrap : public ::testing::TestWithParam<const char*> {};

TEST_P(DivisionTrap, EndsWith200AtTheDividingInstruction) {
    const std::regex form(R"(Runtime error 200 at ([0-9A-F]{4}):([0-9A-F]{4})\.\r\n)");
    const std::string dir = windows_test::scratch_dir(test_name());
    std::string first_location;
    for (int run = 0; run < 2; ++run) {
        const Result r = windows_test::run({GEN4_DIVISION_TRAP, GetParam(), dir});
        EXPECT_EQ(r.status, 200U);
        std::smatch location;
        ASSERT_TRUE(std::regex_match(r.out, location, form)) << r.out;
        const std::string text = location[1].str() + ":" + location[2].str();
        EXPECT_NE(text, "0000:0000");
        if (run == 0) {
            first_location = text;
        } else {
            EXPECT_EQ(text, first_location) << "the same on every run";
        }
        // segment * 16 + offset is the byte offset from the image base: that
        // of the dividing instruction, inside the function that divides.
        unsigned long begin = 0;
        unsigned long end = 0;
        unsigned long instruction = 0;
        ASSERT_EQ(std::sscanf(r.err.c_str(), "%lx %lx %lx", &begin, &end, &instruction), 3) << r.err;
        const unsigned long linear =
            std::stoul(location[1].str(), nullptr, 16) * 16 + std::stoul(location[2].str(), nullptr, 16);
        EXPECT_EQ(linear, instruction) << std::hex << "the dividing instruction at " << instruction;
        EXPECT_GE(instruction, begin);
        EXPECT_LT(instruction, end);
    }
}

// Behind a handler the program registered first, before the run-time
// started: the run-time's division handler goes ahead of it all the same.
INSTANTIATE_TEST_SUITE_P(Traps, DivisionTrap, ::testing::Values("zero", "overflow", "zero_behind_a_handler"));

// The system may report a quotient that does not fit by a code of its own
// (under Wine every division trap comes as a division by zero): that code
// is a division trap too, on the main thread, where the start-up code's
// stack frames stand before the run-time, and on any other.
class DivisionTrapByItsOverflowCode : public ::testing::TestWithParam<const char*> {};

TEST_P(DivisionTrapByItsOverflowCode, EndsWith200) {
    const std::string dir = windows_test::scratch_dir(test_name());
    const Result r = windows_test::run({GEN4_DIVISION_TRAP, GetParam(), dir});
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.status, 200U);
    EXPECT_TRUE(std::regex_match(r.out, std::regex(R"(Runtime error 200 at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n)")))
        << r.out;
}

INSTANTIATE_TEST_SUITE_P(Traps, DivisionTrapByItsOverflowCode,
                         ::testing::Values("raised", "raised_on_thread"));

// The probe's text: "1 2 3 ..." as far as `size` bytes.
std::string probe_text(std::size_t size) {
    std::string text;
    for (int k = 1; text.size() < size; ++k) {
        text += std::to_string(k) + " ";
    }
    return text.substr(0, size);
}

// A pipe whose one instance is the probe's output file. Every wait on it
// ends by its own deadline.
class Pipe {
public:
    explicit Pipe(const std::string& name)
        : server_(CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_BYTE | PIPE_WAIT, 1, 256, 256, 0, nullptr)),
          event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Pipe() {
        CloseHandle(server_);
        CloseHandle(event_);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool made() const { return server_ != INVALID_HANDLE_VALUE && event_ != nullptr; }

    // Reads until the writer has gone, `chunk` bytes every `pause_ms`, for
    // at most `limit_ms` in all; `timed_out` says when the limit came first.
    std::string read_to_end(DWORD chunk, DWORD pause_ms, DWORD limit_ms, bool& timed_out) {
        const ULONGLONG deadline = GetTickCount64() + limit_ms;
        timed_out = false;
        std::string got;
        OVERLAPPED connect{};
        connect.hEvent = event_;
        DWORD n = 0;
        // The probe may be connected already, or gone already; its bytes
        // are read all the same.
        if (ConnectNamedPipe(server_, &connect) == FALSE && GetLastError() == ERROR_IO_PENDING &&
            finish(connect, deadline, n) == Wait::timed_out) {
            timed_out = true;
            return got;
        }
        char buffer[4096];
        for (;;) {
            OVERLAPPED op{};
            op.hEvent = event_;
            ResetEvent(event_);
            if (ReadFile(server_, buffer, chunk, &n, &op) == FALSE) {
                if (GetLastError() != ERROR_IO_PENDING) {
                    break;  // the writer has gone
                }
                const Wait waited = finish(op, deadline, n);
                if (waited != Wait::done) {
                    timed_out = waited == Wait::timed_out;
                    break;
                }
            }
            got.append(buffer, n);
            Sleep(pause_ms);
        }
        return got;
    }

private:
    enum class Wait { done, failed, timed_out };

    // Waits for an operation in progress until the deadline, and cancels
    // it then.
    Wait finish(OVERLAPPED& op, ULONGLONG deadline, DWORD& n) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
        if (WaitForSingleObject(event_, left) != WAIT_OBJECT_0) {
            CancelIoEx(server_, &op);
            GetOverlappedResult(server_, &op, &n, TRUE);
            n = 0;
            return Wait::timed_out;
        }
        return GetOverlappedResult(server_, &op, &n, FALSE) != FALSE ? Wait::done : Wait::failed;
    }

    HANDLE server_;
    HANDLE event_;
};

std::string pipe_name() {
    static int count = 0;
    return "\\\\.\\pipe\\gen4-break-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
}

unsigned long handed(const Result& r) {
    unsigned long n = 0;
    return std::sscanf(r.err.c_str(), "handed %lu", &n) == 1 ? n : 0;
}

// Each keyboard break test runs over both events the console routine
// takes as a break: Ctrl-C and Ctrl-Break.
class KeyboardBreak : public ::testing::TestWithParam<const char*> {
protected:
    // The probe's arguments after its file.
    static std::string mode(const char* name) { return std::string(" ") + name + " " + GetParam(); }
};

TEST_P(KeyboardBreak, AWriteNobodyReadsIsInterruptedAndTheProgramEndsWith255) {
    const std::string name = pipe_name();
    Pipe pipe(name);
    ASSERT_TRUE(pipe.made());
    const std::string dir = windows_test::scratch_dir(test_name());
    Child probe({GEN4_BREAK_PROBE, name + mode("direct"), dir});
    const Result r = probe.wait(3000);
    EXPECT_TRUE(r.ended) << "still blocked 3 s after its start";
    EXPECT_EQ(r.status, 255U);
    EXPECT_EQ(r.out, "") << "no report";
    EXPECT_GT(handed(r), 0UL) << r.err;
    EXPECT_LT(r.seconds, 2.0) << "the break is acted on at once";
    bool timed_out = false;
    const std::string got = pipe.read_to_end(4096, 0, 5000, timed_out);
    EXPECT_FALSE(timed_out) << "the pipe neither connected nor ended within 5 s";
    EXPECT_EQ(got, probe_text(got.size())) << "a prefix of what was handed to the stream";
}

TEST_P(KeyboardBreak, ASlowReaderGetsEveryByteHandedBeforeTheBreakAndThenTheEnd) {
    const std::string name = pipe_name();
    Pipe pipe(name);
    ASSERT_TRUE(pipe.made());
    const std::string dir = windows_test::scratch_dir(test_name());
    Child probe({GEN4_BREAK_PROBE, name + mode("direct"), dir});
    std::string got;
    bool timed_out = false;
    std::thread reader([&] { got = pipe.read_to_end(32, 5, 10000, timed_out); });
    const Result r = probe.wait(5000);
    reader.join();
    EXPECT_FALSE(timed_out) << "the pipe neither connected nor ended within 10 s";
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.status, 255U);
    EXPECT_EQ(r.out, "");
    ASSERT_GT(handed(r), 0UL) << r.err;
    EXPECT_GE(got.size(), handed(r)) << "the write in progress was finished";
    EXPECT_EQ(got, probe_text(got.size()));
}

// A write to a regular file always finishes, so the break is taken after
// it: a break while the probe writes a file ends it at once. (The probe
// writes some megabytes a second; the file goes at the end.)
TEST_P(KeyboardBreak, ABreakWhileAFileIsWrittenEndsTheRunAtOnce) {
    const std::string dir = windows_test::scratch_dir(test_name());
    Child probe({GEN4_BREAK_PROBE, "probe.tst" + mode("direct"), dir});
    const Result r = probe.wait(2500);
    const ULONGLONG ended_at = GetTickCount64();
    EXPECT_TRUE(r.ended) << "still writing 2.5 s after its start";
    EXPECT_EQ(r.status, 255U);
    EXPECT_EQ(r.out, "");
    unsigned long count = 0;
    unsigned long long break_at = 0;
    ASSERT_EQ(std::sscanf(r.err.c_str(), "handed %lu at %llu", &count, &break_at), 2) << r.err;
    EXPECT_LT(ended_at - break_at, 1000U) << "ms from the break to the end (or the kill)";
    const std::string file = dir + "/probe.tst";
    const std::string got = windows_test::read_file(file);
    EXPECT_GT(handed(r), 0UL) << r.err;
    EXPECT_GE(got.size(), handed(r)) << r.err;
    EXPECT_EQ(got, probe_text(got.size())) << "what was handed to the stream, in order";
    DeleteFileA(file.c_str());
}

// A break recorded before the create is delivered there, outside any
// write: the run ends with 255 in silence, and no file is made.
TEST_P(KeyboardBreak, ABreakBeforeTheCreateEndsTheRunThere) {
    const std::string dir = windows_test::scratch_dir(test_name());
    const Result r = windows_test::run({GEN4_BREAK_PROBE, "probe.tst" + mode("before_create"), dir}, 5000);
    EXPECT_TRUE(r.ended) << "still running 5 s after its start";
    EXPECT_EQ(r.status, 255U);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(GetFileAttributesA((dir + "/probe.tst").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the file was made";
}

INSTANTIATE_TEST_SUITE_P(Events, KeyboardBreak, ::testing::Values("ctrl_c", "ctrl_break"));

// Every break recorded is delivered, one handler call each, so that the
// run-time takes the second at once; two say all there is to say. The
// breaks recorded before the break vector goes back are delivered as it
// goes, those recorded as the backend puts its state back too; none is
// delivered once the handler is withdrawn, even when it was recorded
// before.
TEST(BreakDelivery, EachRecordedBreakIsOneHandlerCallUpToTwo) {
    const std::string dir = windows_test::scratch_dir(test_name());
    struct Case {
        int breaks;
        const char* moment;
        DWORD calls;
    };
    for (const Case& c :
         {Case{1, "deliver", 1}, Case{2, "deliver", 2}, Case{3, "deliver", 2}, Case{1, "give_back", 1},
          Case{3, "give_back", 2}, Case{1, "restore", 1}, Case{3, "restore", 2}, Case{2, "withdrawn", 0}}) {
        const Result r =
            windows_test::run({GEN4_BREAK_COUNT_PROBE, std::to_string(c.breaks) + " " + c.moment, dir}, 5000);
        EXPECT_TRUE(r.ended) << c.breaks << " breaks, " << c.moment;
        EXPECT_EQ(r.status, c.calls) << c.breaks << " breaks, " << c.moment;
    }
}

// No dialog box ever stops a run: the run-time sets the error mode as it
// starts.
TEST(StartUp, SetsAnErrorModeWithoutDialogs) {
    const std::string dir = windows_test::scratch_dir(test_name());
    const Result r = windows_test::run({GEN4_ERROR_MODE_PROBE, "", dir});
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.status, 0U) << r.out;
    unsigned mode = 0;
    ASSERT_EQ(std::sscanf(r.err.c_str(), "mode %x", &mode), 1) << r.err;
    for (const int flag : {SEM_FAILCRITICALERRORS, SEM_NOGPFAULTERRORBOX, SEM_NOOPENFILEERRORBOX}) {
        EXPECT_NE(mode & static_cast<unsigned>(flag), 0U) << std::hex << "mode " << mode << " lacks " << flag;
    }
}

}  // namespace
