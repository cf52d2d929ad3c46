// Start-up, the checks and the termination.
#include "runtime/frame/frame.h"
#include "fake_platform.h"
#include "generator/check_locations.h"
#include "runtime/frame/error_report.h"
#include "runtime/frame/stack_model.h"
#include "runtime/stream/text_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace runtime;

using platform::Service;

namespace {

// Drives start-up, the I/O check, the stack check and the termination against a platform double,
// then compares the exit status, the console text, the files and the order of the service calls.
// FrameTest's run() performs start_up and then a body, and gives the exit status, or nullopt when
// the body returns without ending the run. The streams, io_result and the double's state outlive
// the run, so the tests read them after it.
TEST(ErrorReport, IsOneLineOfThirtyThreeBytes) {
    struct Case {
        std::uint16_t code;
        CodeLocation at;
        const char* text;
    };
    // The code prints as its low byte in three decimal digits: 0x1FF is 511, whose low byte is
    // 255. Segment and offset are four upper-case hex digits each, padded with zeros, which keeps
    // the length fixed.
    const Case cases[] = {
        {5, {0x0000, 0x0046}, "Runtime error 005 at 0000:0046.\r\n"},
        {101, {0x0000, 0x00F3}, "Runtime error 101 at 0000:00F3.\r\n"},
        {255, {0xABCD, 0xEF09}, "Runtime error 255 at ABCD:EF09.\r\n"},
        {0x1FF, {0x0001, 0x0000}, "Runtime error 255 at 0001:0000.\r\n"},
        {0, {0x0000, 0x0001}, "Runtime error 000 at 0000:0001.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - std::begin(cases)));
        const auto line = format_report(c.code, c.at);
        EXPECT_EQ(std::string(line.begin(), line.end()), c.text);
    }
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }

    // Runs start-up and then `body` as a program would.
    std::optional<int> run(const std::function<void()>& body) {
        return fake::run_to_exit([&] {
            start_up();
            body();
        });
    }

    // The index in the log of the first call that matches.
    static std::size_t first(Service service) {
        const auto& calls = fake::state().calls;
        for (std::size_t k = 0; k < calls.size(); ++k) {
            if (calls[k].service == service) {
                return k;
            }
        }
        // A service that was not called gets an index past every real one, so on the left of
        // EXPECT_LT a missing call fails the check.
        return calls.size();
    }
};

TEST_F(FrameTest, StartUpOpensBothStandardStreamsWithoutOpeningAFile) {
    EXPECT_EQ(run([] {}), std::nullopt);
    EXPECT_EQ(standard_input.mode, StreamMode::input);
    EXPECT_EQ(standard_input.handle, 0);
    EXPECT_EQ(standard_output.mode, StreamMode::output);
    EXPECT_EQ(standard_output.handle, 1);
    EXPECT_EQ(fake::state().files.size(), 0);
}

TEST_F(FrameTest, ANormalEndIsSilentThoughTheLastCloseStores103) {
    // The body closes the output itself, so the termination's own close meets a closed stream and
    // leaves 103 in io_result. Neither the status nor the console may show it.
    EXPECT_EQ(run([] {
                  bind(standard_output, "f.tst");
                  create(standard_output);
                  close(standard_output);
                  halt(0);
              }),
              0);
    EXPECT_EQ(fake::state().console, "");
    EXPECT_EQ(io_result, 103);
}

TEST_F(FrameTest, AFailedCheckEndsWithTheCodeAndTheSiteAfterWritingOutTheFile) {
    const auto status = run([] {
        bind(standard_output, "f.tst");
        create(standard_output);
        write_integer(standard_output, 123, 0);
        // Planted by hand, so no service fails and the stream stays usable: the 123 waits in its
        // buffer until the termination closes it.
        io_result = 5;
        check_io(check_location::element);
        ADD_FAILURE() << "check_io returned";
    });
    EXPECT_EQ(status, 5);
    EXPECT_EQ(fake::state().console, "Runtime error 005 at 0000:011D.\r\n");
    EXPECT_EQ(fake::state().files["f.tst"], "123") << "the close in termination wrote out the buffer";
    EXPECT_TRUE(fake::state().open_files.empty());
    // The closes, then the vectors, then the report.
    EXPECT_LT(first(Service::close), first(fake::set_vector_service));
    EXPECT_LT(first(fake::set_vector_service), first(fake::console_service));
}

TEST_F(FrameTest, ACheckWithNothingPendingReturns) {
    EXPECT_EQ(run([] { check_io(check_location::create); }), std::nullopt);
    EXPECT_EQ(io_result, 0);
}

TEST_F(FrameTest, RunErrorMakesTheAddressImageRelativeAndPrintsNoReportWithoutOne) {
    struct Case {
        CodeLocation address;  // as the processor sees it
        const char* console;
    };
    const std::uint16_t image = 0x1234 + prefix_paragraphs;  // the double's prefix is at 1234h
    // The image's segment is subtracted and the offset kept: image + 1 gives 0001. A result of
    // 0000:0000 counts as no address, so nothing is printed though the status is still 9. An
    // address given as 0:0 is silent too.
    const Case cases[] = {
        {{static_cast<std::uint16_t>(image + 1), 0x0010}, "Runtime error 009 at 0001:0010.\r\n"},
        {{image, 0x00AB}, "Runtime error 009 at 0000:00AB.\r\n"},
        {{image, 0x0000}, ""},  // becomes 0000:0000
        {{0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - std::begin(cases)));
        // Google Test calls SetUp once per test, so each case resets the double itself to start
        // with an empty console.
        SetUp();
        EXPECT_EQ(run([&] { run_error(9, c.address); }), 9);
        EXPECT_EQ(fake::state().console, c.console);
    }
}

TEST_F(FrameTest, TheExitStatusIsTheLowByteOfTheCode) {
    EXPECT_EQ(run([] { halt(0x1FF); }), 0xFF);
    EXPECT_EQ(fake::state().console, "");
}

TEST_F(FrameTest, TheStackCheckAtEntryPassesAndATooLargeFrameEndsWith202) {
    EXPECT_EQ(run([] { stack_check(0, check_location::entry); }), std::nullopt);
    SetUp();
    // 65024 plus the 512 bytes in reserve is 65536, one more than sixteen bits hold, so no stack
    // pointer could make this frame fit.
    EXPECT_EQ(run([] { stack_check(65024, check_location::entry); }), 202);
    EXPECT_EQ(fake::state().console, "Runtime error 202 at 0000:0011.\r\n");
}

// The host's stack grows down: what lies below the recorded base is used.
TEST_F(FrameTest, TheStackModelCountsWhatTheStackHasGrownDownSinceItsBase) {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // These pointers serve as numbers only; the test reads nothing through them.
    const auto at = [](std::uintptr_t address) { return reinterpret_cast<const void*>(address); };
    record_stack_base(at(here));
    EXPECT_EQ(modelled_stack_pointer(at(here)), modelled_stack_bytes);
    EXPECT_EQ(modelled_stack_pointer(at(here - 1000)), modelled_stack_bytes - 1000);
    EXPECT_EQ(modelled_stack_pointer(at(here + 1000)), modelled_stack_bytes)
        << "above the base: nothing used";
    EXPECT_EQ(modelled_stack_pointer(at(here - modelled_stack_bytes)), 0);
    // A base 16,000 bytes above this frame leaves fewer than the 512 bytes
    // in reserve: the entry check ends the run.
    EXPECT_EQ(run([&] {
                  // Set inside the body, after start_up, so that nothing start-up records can
                  // replace this base.
                  record_stack_base(at(here + 16000));
                  stack_check(0, check_location::entry);
              }),
              202);
}

TEST(StackFrameFits, FollowsTheSixteenBitRule) {
    struct Case {
        std::uint16_t locals, sp, limit;
        bool fits;
    };
    // The need is locals + 512. It must fit sixteen bits, be strictly below sp, and leave at least
    // limit. With no locals, sp 513 leaves 1 and fits, but 512 leaves 0 and fails even at limit 0.
    // For 100 locals, 2000 - 612 = 1388 meets a limit of 1388 and misses 1389.
    const Case cases[] = {
        {0, 16384, 0, true},      {0, 513, 0, true},       {0, 512, 0, false},       {65023, 65535, 0, false},
        {65024, 65535, 0, false}, {100, 2000, 1388, true}, {100, 2000, 1389, false}, {15871, 16384, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(stack_frame_fits(c.locals, c.sp, c.limit), c.fits)
            << c.locals << " " << c.sp << " " << c.limit;
    }
}

TEST_F(FrameTest, ABreakDuringTheClosesStartsTerminationAgainWith255AndNoReport) {
    const auto status = run([] {
        bind(standard_output, "f.tst");
        create(standard_output);
        write_integer(standard_output, 77, 0);
        // The 77 is still buffered, so the first write is the one the termination's close makes,
        // and the break lands in the middle of that close.
        fake::state().failures.push_back(
            {.service = Service::write, .nth = 1, .during = [] { fake::raise_break(); }});
        run_error_at(101, check_location::element);
    });
    EXPECT_EQ(status, 255);
    // Error 101 came with a site that would have been reported; the break replaces the code and
    // drops the site.
    EXPECT_EQ(fake::state().console, "");
    EXPECT_TRUE(fake::state().open_files.empty()) << "the second pass closed the file";
}

TEST_F(FrameTest, ABreakInsideTheCreateCallsNoStreamFunctionThatIsNotSet) {
    const auto status = run([] {
        bind(standard_output, "f.tst");
        // The break arrives while the create service runs, before the stream has its functions, so
        // the termination must cope with a half-opened stream.
        fake::state().failures.push_back(
            {.service = Service::create, .nth = 1, .during = [] { fake::raise_break(); }});
        create(standard_output);
    });
    EXPECT_EQ(status, 255);
    EXPECT_EQ(standard_output.mode, StreamMode::closed);
    // The console service follows the vectors, so a vector call in last place rules out a report
    // too.
    EXPECT_EQ(fake::services().back(), fake::set_vector_service) << "no write, no close after the create";
}

}  // namespace
