// Faults that can strike at every call, tried at every call, and the
// guards no single run shows, through the platform test double.
#include "fake_platform.h"
#include "file_oracle.h"
#include "generator/check_locations.h"
#include "generator/parameter_sets.h"
#include "generator_fixture.h"
#include "runtime/frame/frame.h"
#include "runtime/stream/stream_backing.h"
#include "runtime/stream/text_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace runtime;

using platform::Service;

namespace {

class SweepTest : public GeneratorFixture {};

// Every flush of every program fails in turn, n = 1, 2, ... until a
// run completes, and then the close, with each kind of failure: the exit
// status, the report and the file's bytes all follow the one oracle.
TEST_F(SweepTest, EveryFlushAndTheCloseFailingInTurnEndAsTheOracleSays) {
    struct Kind {
        const char* name;
        std::uint16_t error;                       // the service's error number
        std::optional<std::uint8_t> device_error;  // or a device error
        int short_by;                              // or a count short by this many (-1: by half)
        std::uint16_t code;                        // what the run ends with
    };
    const Kind kinds[] = {
        {"access denied", 5, {}, 0, 5},
        {"invalid handle", 6, {}, 0, 6},
        {"disk full, from the service", 101, {}, 0, 101},
        {"general failure of the device", 0, 12, 0, 162},
        {"half the bytes taken", 0, {}, -1, 101},
        {"one byte fewer taken", 0, {}, 1, 101},
    };
    for (const GeneratorParams* set : parameter_sets::all) {
        const GeneratorParams& p = *set;
        const std::string name(p.output_name.data(), p.output_name.size());
        const std::string& whole = oracle::sample(name);
        const std::size_t writes = oracle::write_count(whole.size());
        for (const Kind& kind : kinds) {
            std::size_t n = 1;
            for (;; ++n) {
                SCOPED_TRACE(name + ", " + kind.name + ", write " + std::to_string(n));
                SetUp();
                std::size_t taken = 0;
                fake::Failure failure{.service = Service::write,
                                      .nth = static_cast<int>(n),
                                      .error = kind.error,
                                      .device_error = kind.device_error};
                if (kind.short_by != 0) {
                    const std::size_t asked = oracle::write_size(whole.size(), n);
                    taken = kind.short_by < 0 ? asked / 2 : asked - static_cast<std::size_t>(kind.short_by);
                    failure.accepted = taken;
                }
                fake::state().failures.push_back(failure);
                const std::optional<int> status = run(p);
                if (status == 0) {
                    break;
                }
                ASSERT_EQ(status, kind.code);
                ASSERT_EQ(fake::state().console,
                          oracle::report(kind.code, oracle::site_after_write(whole, n)));
                ASSERT_EQ(fake::state().files[name], oracle::file_after_failed_write(whole, n, taken));
                ASSERT_TRUE(fake::state().open_files.empty()) << "the file was not closed";
            }
            SCOPED_TRACE(name + ", " + kind.name);
            EXPECT_EQ(n, writes + 1) << "the run completed at another write than the oracle's last";
            EXPECT_EQ(fake::state().files[name], whole);
        }
        for (const Kind& kind : {kinds[0], kinds[1], kinds[3]}) {
            std::size_t n = 1;
            for (;; ++n) {
                SCOPED_TRACE(name + ", " + kind.name + ", close " + std::to_string(n));
                SetUp();
                fake::state().failures.push_back(
                    {Service::close, static_cast<int>(n), kind.error, {}, kind.device_error, {}});
                const std::optional<int> status = run(p);
                if (status == 0) {
                    break;
                }
                ASSERT_EQ(status, kind.code);
                ASSERT_EQ(fake::state().console, oracle::report(kind.code, check_location::close));
                ASSERT_EQ(fake::state().files[name], whole);
                ASSERT_TRUE(fake::state().open_files.empty());
            }
            EXPECT_EQ(n, 2U) << name << ", " << kind.name << ": the file has one close";
        }
    }
}

// A statement end on a device flushes nothing while an error is pending,
// and neither does a line end: the bytes wait for the termination's close.
TEST_F(SweepTest, ADeviceIsNotFlushedWhileAnErrorIsPending) {
    fake::state().standard_out_is_device = true;
    TextStream stream;
    std::memset(&stream, 0, sizeof stream);
    bind(stream, "");
    create(stream);
    ASSERT_EQ(stream.flush_func, write_device);
    write_char(stream, 'a', 0);
    io_result = 5;
    end_statement(stream);
    end_line(stream);
    EXPECT_EQ(fake::write_counts().size(), 0U);
    EXPECT_EQ(stream.buffer_pos, 1U) << "the byte still waits";
    EXPECT_EQ(io_result, 5);
}

// A handle whose device query fails is taken as a disk file: no write at
// a statement end, the whole file at the close, and no error from it.
TEST_F(SweepTest, AFailingDeviceQueryIsTakenAsADiskFile) {
    for (const std::uint16_t error : {std::uint16_t{6}, std::uint16_t{5}}) {
        SCOPED_TRACE("device query failing with " + std::to_string(error));
        SetUp();
        fake::state().standard_out_is_device = true;
        fake::state().failures.push_back({.service = Service::device_info, .nth = 1, .error = error});
        TextStream stream;
        std::memset(&stream, 0, sizeof stream);
        bind(stream, "");
        create(stream);
        EXPECT_EQ(io_result, 0);
        EXPECT_EQ(stream.in_out_func, write_disk);
        EXPECT_EQ(stream.flush_func, nullptr);
        write_char(stream, 'a', 0);
        end_statement(stream);
        EXPECT_EQ(fake::write_counts().size(), 0U);
        close(stream);
        EXPECT_EQ(fake::state().standard_out, "a");
    }
}

// The termination closes the input stream too: a file it was opened on
// is closed, whatever the run's end.
TEST_F(SweepTest, TheTerminationClosesTheInputStream) {
    for (const int code : {0, 5, 255}) {
        SCOPED_TRACE("ending with " + std::to_string(code));
        SetUp();
        fake::state().files["in.txt"] = "60";
        const std::optional<int> status = fake::run_to_exit([code] {
            start_up();
            bind(standard_input, "in.txt");
            open_input(standard_input);
            if (io_result != 0) {
                return;
            }
            halt(static_cast<std::uint16_t>(code));
        });
        ASSERT_EQ(status, code);
        EXPECT_EQ(standard_input.mode, StreamMode::closed);
        EXPECT_TRUE(fake::state().open_files.empty()) << "the input file was left open";
    }
}

}  // namespace
