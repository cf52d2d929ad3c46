// The events the run-time takes over, and the vectors it gives back.
#include "runtime/frame/traps.h"
#include "fake_platform.h"
#include "file_oracle.h"
#include "generator/check_locations.h"
#include "runtime/frame/frame.h"
#include "runtime/stream/text_stream.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace runtime;

using platform::Service;

namespace {

bool same(platform::FarPointer a, platform::FarPointer b) {
    return a == b;
}

class TrapsTest : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }

    // Runs start_up and the body inside the double's exit catcher. The result is the exit status
    // if the body ends the program, and nullopt if it simply returns, in which case the run-time's
    // vectors are still in place.
    static std::optional<int> run(const std::function<void()>& body) {
        return fake::run_to_exit([&] {
            start_up();
            body();
        });
    }
};

TEST(CriticalErrorHandler, FailsTheCallWith150PlusTheDeviceErrorOr0xFFFFBelow39h) {
    struct Case {
        Service service;
        std::uint8_t device_error;
        std::uint16_t result;
    };
    // For services from 0x39 on, the result is 150 plus the low five bits of the device error: 33
    // counts as 1 and gives 151, 255 counts as 31 and gives 181. Below 0x39 the error does not
    // matter and the result is 0xFFFF.
    const Case cases[] = {
        {Service::create, 0, 150},
        {Service::write, 2, 152},
        {Service::write, 12, 162},
        {Service::close, 31, 181},
        {Service::write, 33, 151},
        {Service::open, 255, 181},
        {static_cast<Service>(0x06), 12, 0xFFFF},
        {static_cast<Service>(0x38), 0, 0xFFFF},
        {static_cast<Service>(0x39), 0, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(critical_error_handler(c.service, c.device_error), c.result)
            << static_cast<int>(c.service) << " " << static_cast<int>(c.device_error);
    }
}

TEST_F(TrapsTest, StartUpSavesAllNineteenAndTakesOverFour) {
    EXPECT_EQ(run([] {}), std::nullopt);
    for (std::size_t k = 0; k < vector_list.size(); ++k) {
        const std::uint8_t number = vector_list[k];
        EXPECT_TRUE(same(saved_vectors[k], fake::original_vector(number))) << int{number};
        const bool taken = number == 0x00 || number == 0x23 || number == 0x24 || number == 0x3F;
        // Compared as two truth values, so the check works both ways: the four taken vectors must
        // have changed and the fifteen others must still be the originals.
        EXPECT_EQ(!same(fake::current_vector(number), fake::original_vector(number)), taken) << int{number};
    }
}

TEST_F(TrapsTest, TerminationGivesEveryVectorBackInOrderTheBreakLastBeforeTheReport) {
    EXPECT_EQ(run([] { run_error_at(5, check_location::create); }), 5);
    std::vector<std::uint8_t> order(vector_list.begin(), vector_list.end());
    // The expected order is the list's own with the break vector moved to the end, so a break is
    // still handled by the run-time while the other vectors go back.
    std::erase(order, platform::break_vector);
    order.push_back(platform::break_vector);
    EXPECT_EQ(fake::state().vector_sets, order);
    for (const std::uint8_t number : vector_list) {
        EXPECT_TRUE(same(fake::current_vector(number), fake::original_vector(number))) << int{number};
    }
    EXPECT_EQ(fake::state().calls.back().service, fake::console_service);
}

TEST_F(TrapsTest, ABreakEndsSilentlyWith255AfterWritingOutAndClosingTheFile) {
    const auto status = run([] {
        bind(standard_output, "f.tst");
        create(standard_output);
        // No flush happens here, so the four digits still wait in the buffer when the break comes;
        // that they reach the file shows that the termination closes the stream.
        write_integer(standard_output, 4321, 0);
        fake::raise_break();
    });
    EXPECT_EQ(status, 255);
    EXPECT_EQ(fake::state().console, "");
    EXPECT_EQ(fake::state().files["f.tst"], "4321");
    EXPECT_TRUE(fake::state().open_files.empty());
}

TEST_F(TrapsTest, ABreakDuringAWriteWaitsForItAndASecondOneIsTakenAtOnce) {
    struct Case {
        const char* name;
        int breaks;               // raised inside the first flush
        std::size_t file_length;  // what the file holds at the end
    };
    const Case cases[] = {
        {"one break: the write's bytes are written first", 1, stream_buffer_size},
        {"two breaks: the second abandons the write", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The hook runs inside the write service. A first break there is held back until the call
        // has finished; a second one during the same call ends it before any byte is stored.
        fake::state().failures.push_back({.service = Service::write, .nth = 1, .during = [&c] {
                                              for (int k = 0; k < c.breaks; ++k) {
                                                  fake::raise_break();
                                              }
                                          }});
        const auto status = run([] {
            bind(standard_output, "f.tst");
            create(standard_output);
            // The buffer fills at the 128th of the 200 characters, which causes the write with the
            // hook. The loop never gets to its end; if the break were lost, halt(0) would give
            // status 0 instead of 255.
            for (int k = 0; k < 200; ++k) {
                write_char(standard_output, 'x', 0);
                end_statement(standard_output);
            }
            halt(0);
        });
        EXPECT_EQ(status, 255);
        EXPECT_EQ(fake::state().console, "");
        EXPECT_EQ(fake::state().files["f.tst"], std::string(c.file_length, 'x'));
        EXPECT_TRUE(fake::state().open_files.empty());
        // The broken write, then the termination's one flush, taken
        // once: the break does not start the termination a second time.
        EXPECT_EQ(fake::write_counts(), (std::vector<std::size_t>{stream_buffer_size, 0}));
    }
}

TEST_F(TrapsTest, ABreakDuringTheDeviceQueryOfACreateLeavesTheFileClosed) {
    // The first query is start-up's, of standard output; the second the
    // created file's.
    fake::state().failures.push_back(
        {.service = Service::device_info, .nth = 2, .during = [] { fake::raise_break(); }});
    const auto status = run([] {
        bind(standard_output, "f.tst");
        // The break comes inside this call, after the file was made but before the call is
        // complete; the handle must be in the record by the time the termination runs, or it could
        // not be closed.
        create(standard_output);
        halt(0);
    });
    EXPECT_EQ(status, 255);
    EXPECT_EQ(fake::state().console, "");
    EXPECT_EQ(fake::state().files.count("f.tst"), 1U);
    EXPECT_TRUE(fake::state().open_files.empty()) << "the termination closed the file";
}

TEST_F(TrapsTest, TrapsEndWithTheirCodeAtThePlaceMadeImageRelative) {
    struct Case {
        void (*raise)(std::uint32_t);
        std::uint32_t image_offset;
        int status;
        const char* console;
    };
    // The segment is the top hex digit times 0x1000 and the offset the low four digits, so 0x12345
    // becomes 1000:2345. 0xFFFFF is the last place that fits this form; 0x100000 is beyond it and
    // is reported as FFFF:FFFF.
    const Case cases[] = {
        {fake::raise_division_trap, 0x1A2B, 200, "Runtime error 200 at 0000:1A2B.\r\n"},
        {fake::raise_division_trap, 0x12345, 200, "Runtime error 200 at 1000:2345.\r\n"},
        {fake::raise_division_trap, 0xFFFFF, 200, "Runtime error 200 at F000:FFFF.\r\n"},
        {fake::raise_division_trap, 0x100000, 200, "Runtime error 200 at FFFF:FFFF.\r\n"},
        {fake::raise_overlay_trap, 0x0456, 208, "Runtime error 208 at 0000:0456.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - std::begin(cases)));
        SetUp();
        EXPECT_EQ(run([&] { c.raise(c.image_offset); }), c.status);
        EXPECT_EQ(fake::state().console, c.console);
    }
}

TEST_F(TrapsTest, AfterTheRestoreTheMachinesOwnHandlingIsBack) {
    // No SetUp stands between the two runs: the second starts with the vectors just as the first
    // run's termination left them, and it does not call start_up.
    EXPECT_EQ(run([] { halt(0); }), 0);
    // With the saved vectors back, the double's own handling takes the
    // break: nothing of the run-time runs any more.
    EXPECT_EQ(fake::run_to_exit([] { fake::raise_break(); }), std::nullopt);
}

TEST_F(TrapsTest, ADeviceErrorFailsTheFileServiceWithNoRetry) {
    struct Case {
        Service service;
        std::uint8_t device_error;
        int status;
        std::uint16_t site;
    };
    const Case cases[] = {
        {Service::create, 0, 150, check_location::create},
        {Service::write, 12, 162, check_location::element},
        {Service::close, 33, 151, check_location::close},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - std::begin(cases)));
        SetUp();
        // device_error takes the path through the critical error handler, which turns 33 into 151,
        // whereas error in other tests is the code the service itself returns.
        fake::state().failures.push_back({.service = c.service, .nth = 1, .device_error = c.device_error});
        const auto status = run([] {
            bind(standard_output, "f.tst");
            create(standard_output);
            check_io(check_location::create);
            // A failed create ends at its own check above, and a failed write at the 128th
            // character, so the report names the element's location. In the close case the loop
            // runs through, and the remaining 72 bytes are written without trouble before the
            // close fails.
            for (int k = 0; k < 200; ++k) {
                write_char(standard_output, 'x', 0);
                end_statement(standard_output);
                check_io(check_location::element);
            }
            close(standard_output);
            check_io(check_location::close);
            halt(0);
        });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(fake::state().console, oracle::report(static_cast<unsigned>(c.status), c.site));
        const std::vector<Service> services = fake::services();
        EXPECT_EQ(std::count(services.begin(), services.end(), c.service),
                  c.service == Service::write ? 2 : 1)
            << "one call; for a write, one more in the termination's close";
    }
}

}  // namespace
