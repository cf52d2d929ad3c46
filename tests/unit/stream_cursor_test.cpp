// The cursor held in registers against the record's own operations: the
// same statements, from every position in the buffer and in every state of
// the stream, must leave the same calls, bytes, codes and record.
#include "runtime/stream/stream_cursor.h"
#include "fake_platform.h"
#include "runtime/stream/text_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using namespace runtime;

using platform::Service;

namespace {

// One statement item or end, as the generator and other callers make them.
struct Step {
    enum class Kind { integer, character, end_statement, end_line } kind;
    std::int32_t value = 0;  // the integer, or the character
    std::int16_t width = 0;
};

using Script = std::vector<Step>;

// The values cover each way an integer can take: one, two, three and more
// digits, each side of every bound between them, negative, the extremes;
// the widths below, at and above the length of each, so that blanks go in
// front of some and not of others; two characters.
Script mixed_script() {
    const std::int32_t values[] = {0,
                                   7,
                                   9,
                                   10,
                                   42,
                                   99,
                                   100,
                                   955,
                                   999,
                                   1000,
                                   9999,
                                   10000,
                                   32767,
                                   1000000,
                                   -5,
                                   -1000,
                                   std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max()};
    const std::int16_t widths[] = {0, 1, 2, 3, 4, 6, -1};
    Script script;
    for (std::size_t round = 0; round < 2 * std::size(widths); ++round) {
        const std::int16_t width = widths[round % std::size(widths)];
        for (const std::int32_t value : values) {
            script.push_back({Step::Kind::integer, value, width});
            script.push_back(
                {Step::Kind::character, round % 2 == 0 ? ' ' : ';', widths[(round / 2) % std::size(widths)]});
            script.push_back({Step::Kind::end_statement});
        }
        script.push_back({Step::Kind::end_line});
    }
    return script;
}

// Everything a run leaves that anyone could see.
struct Outcome {
    std::vector<std::size_t> writes;
    std::string file;
    std::string standard_out;
    std::uint16_t io_result = 0;
    std::uint16_t buffer_pos = 0;
    std::string waiting;  // the bytes in the buffer before the close
    std::uint16_t io_result_after_close = 0;

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << "writes:";
    for (const std::size_t count : o.writes) {
        out << ' ' << count;
    }
    return out << "; " << o.file.size() << " bytes in the file, " << o.standard_out.size()
               << " on standard output; io_result " << o.io_result << ", buffer_pos " << o.buffer_pos
               << ", then " << o.io_result_after_close;
}

// How the stream stands when the script begins.
struct Start {
    const char* name;
    std::function<void(TextStream&)> prepare;
};

void open_file(TextStream& stream) {
    bind(stream, "out.tst");
    create(stream);
}

void open_device(TextStream& stream) {
    fake::state().standard_out_is_device = true;
    bind(stream, "");
    create(stream);
}

const Start starts[] = {
    {"a disk file", open_file},
    {"a character device", open_device},
    {"a disk file with an error pending",
     [](TextStream& stream) {
         open_file(stream);
         io_result = 5;
     }},
    {"a disk file whose second flush fails",
     [](TextStream& stream) {
         fake::state().failures.push_back({.service = Service::write, .nth = 2, .error = 101});
         open_file(stream);
     }},
    {"a disk file whose first flush is short",
     [](TextStream& stream) {
         fake::state().failures.push_back({.service = Service::write, .nth = 1, .accepted = 100});
         open_file(stream);
     }},
    {"a stream bound but not open", [](TextStream& stream) { bind(stream, "out.tst"); }},
};

// Runs `lead` bytes and then the script on a fresh stream, through the
// record's operations or through a cursor, and closes it.
// `watch` sees the cursor after each of its steps.
Outcome run(const Start& start, std::size_t lead, const Script& script, bool through_cursor,
            const std::function<void(const StreamCursor&)>& watch = {}) {
    fake::reset();
    TextStream stream;
    std::memset(&stream, 0, sizeof stream);
    start.prepare(stream);
    for (std::size_t k = 0; k < lead; ++k) {
        write_char(stream, 'x', 0);
    }
    if (through_cursor) {
        StreamCursor cursor(stream);
        for (const Step& step : script) {
            switch (step.kind) {
                case Step::Kind::integer:
                    cursor.write_integer(step.value, step.width);
                    break;
                case Step::Kind::character:
                    cursor.write_char(static_cast<char>(step.value), step.width);
                    break;
                case Step::Kind::end_statement:
                    cursor.end_statement();
                    break;
                case Step::Kind::end_line:
                    cursor.end_line();
                    break;
            }
            if (watch) {
                watch(cursor);
            }
        }
        cursor.write_back();
    } else {
        for (const Step& step : script) {
            switch (step.kind) {
                case Step::Kind::integer:
                    write_integer(stream, step.value, step.width);
                    break;
                case Step::Kind::character:
                    write_char(stream, static_cast<char>(step.value), step.width);
                    break;
                case Step::Kind::end_statement:
                    end_statement(stream);
                    break;
                case Step::Kind::end_line:
                    end_line(stream);
                    break;
            }
        }
    }
    Outcome out;
    out.io_result = io_result;
    out.buffer_pos = stream.buffer_pos;
    out.waiting.assign(reinterpret_cast<const char*>(stream.own_buffer.data()), stream.buffer_pos);
    close(stream);
    out.io_result_after_close = io_result;
    out.writes = fake::write_counts();
    out.file = fake::state().files["out.tst"];
    out.standard_out = fake::state().standard_out;
    return out;
}

// Every start, with every number of bytes ahead of the script, so that the
// buffer fills at every position inside and between the items.
TEST(StreamCursor, LeavesWhatTheRecordsOperationsLeaveFromEveryPositionInEveryState) {
    const Script script = mixed_script();
    for (const Start& start : starts) {
        for (std::size_t lead = 0; lead < stream_buffer_size; ++lead) {
            SCOPED_TRACE(std::string(start.name) + ", " + std::to_string(lead) + " bytes ahead");
            const Outcome by_record = run(start, lead, script, false);
            const Outcome by_cursor = run(start, lead, script, true);
            ASSERT_EQ(by_cursor, by_record);
        }
    }
}

// The check after a statement through the cursor tests only whether it is
// on the fast path: that must never hide a pending error, from any position in any
// state; and in the states that store one, the error is seen.
TEST(StreamCursor, TakesTheFastPathOnlyWhileNoErrorIsPending) {
    const Script script = mixed_script();
    for (const Start& start : starts) {
        std::size_t errors_seen = 0;
        for (std::size_t lead = 0; lead < stream_buffer_size; ++lead) {
            SCOPED_TRACE(std::string(start.name) + ", " + std::to_string(lead) + " bytes ahead");
            std::size_t step = 0;
            run(start, lead, script, true, [&](const StreamCursor& cursor) {
                ++step;
                errors_seen += io_result != 0 ? 1U : 0U;
                ASSERT_FALSE(cursor.on_fast_path() && io_result != 0)
                    << "an error pending after step " << step;
            });
        }
        const std::string name = start.name;
        if (name.find("pending") != std::string::npos || name.find("fails") != std::string::npos ||
            name.find("not open") != std::string::npos) {
            EXPECT_GT(errors_seen, 0U) << name;
        }
    }
}

// The figures the comparison rests on: the record's way does flush a full
// buffer, flush a device and refuse in these starts, so the comparison above
// means something.
TEST(StreamCursor, TheStartsComparedDifferAsTheirStatesSay) {
    const Script script = mixed_script();
    const Outcome file = run(starts[0], 0, script, false);
    const Outcome device = run(starts[1], 0, script, false);
    const Outcome pending = run(starts[2], 0, script, false);
    const Outcome failing = run(starts[3], 0, script, false);
    const Outcome unopened = run(starts[5], 0, script, false);
    EXPECT_GT(file.writes.size(), 3U);
    EXPECT_EQ(file.io_result, 0);
    EXPECT_GT(device.writes.size(), file.writes.size()) << "a device is flushed at every statement end";
    EXPECT_EQ(device.standard_out, file.file);
    EXPECT_EQ(pending.writes.size(), 1U) << "only the close writes";
    EXPECT_EQ(pending.io_result, 5);
    EXPECT_EQ(failing.io_result, 101);
    EXPECT_EQ(unopened.io_result, 105);
}

}  // namespace
