// The stream's rules, through the platform test double.
#include "runtime/stream/text_stream.h"
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace runtime;

using platform::Service;

namespace {

// The size of the stream's buffer, which every flush of a full buffer
// hands the system; the files' layout of writes rests on its being 128.
constexpr std::size_t buffer_size = stream_buffer_size;
static_assert(buffer_size == 128);

// Gives each test a freshly reset platform double and a record of zero bytes. Tests that loop over
// cases call SetUp by hand between them, because calls, files and planned failures would otherwise
// carry over from one case to the next.
class TextStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        // Zero bytes make a record that bind has never seen: its mode is 0, which create, close
        // and the writes must refuse. A test that needs a usable stream has to bind it first.
        std::memset(&stream, 0, sizeof stream);
    }

    // A stream bound to `name` and created.
    void create_file(const char* name = "out.tst") {
        bind(stream, name);
        create(stream);
        ASSERT_EQ(io_result, 0);
    }

    // Subscripting adds an empty entry for a missing name, so an empty result does not prove that
    // the file exists. Where existence matters, tests ask files.count instead.
    std::string file(const char* name = "out.tst") { return fake::state().files[name]; }

    void write_text(const std::string& text) {
        for (const char ch : text) {
            write_char(stream, ch, 0);
        }
        end_statement(stream);
    }

    TextStream stream;
};

TEST_F(TextStreamTest, BindResetsTheRecordAndKeepsAtMost79CharactersOfTheName) {
    const std::string long_name(100, 'n');
    // The fields are made dirty first; after SetUp alone they would be zero already, and a bind
    // that forgot the position or the flush function would still pass.
    stream.mode = StreamMode::output;
    stream.buffer_pos = 7;
    stream.flush_func = [](TextStream&) -> std::uint16_t { return 0; };
    io_result = 42;
    bind(stream, base::StringView(long_name));
    EXPECT_EQ(stream.mode, StreamMode::closed);
    EXPECT_EQ(stream.buffer_size, stream_buffer_size);
    EXPECT_EQ(stream.buffer_pos, 0);
    EXPECT_EQ(stream.buffer, stream.own_buffer.data());
    EXPECT_EQ(stream.flush_func, nullptr);
    EXPECT_EQ(std::string(stream.name.data()), long_name.substr(0, 79));
    EXPECT_EQ(io_result, 42) << "bind stores no code and clears none";

    bind(stream, base::StringView("ab\0cd", 5));
    EXPECT_STREQ(stream.name.data(), "ab");
}

TEST_F(TextStreamTest, BindOnAnOpenStreamDropsItsBufferAndLeavesItsHandleOpen) {
    create_file();
    write_text("dropped");
    bind(stream, "other.tst");
    EXPECT_EQ(stream.mode, StreamMode::closed);
    // Neither a write nor a close appears: the seven waiting bytes are lost, and the first file's
    // handle is still open in the double.
    EXPECT_EQ(fake::services(), (std::vector<Service>{Service::create, Service::device_info}));
    EXPECT_EQ(file(), "");
}

TEST_F(TextStreamTest, TheEmptyNameStandsForTheStandardHandles) {
    bind(stream, "");
    open_input(stream);
    EXPECT_EQ(stream.handle, 0);
    EXPECT_EQ(stream.mode, StreamMode::input);
    bind(stream, "");
    create(stream);
    EXPECT_EQ(stream.handle, 1);
    EXPECT_EQ(io_result, 0);
    EXPECT_EQ(fake::services(), std::vector<Service>{Service::device_info}) << "no file is opened";
}

TEST_F(TextStreamTest, ANeverBoundRecordIsRefused) {
    create(stream);
    EXPECT_EQ(io_result, 102);
    EXPECT_EQ(static_cast<int>(stream.mode), 0);
    io_result = 0;
    close(stream);
    EXPECT_EQ(io_result, 103);
    // The code must be cleared between the steps, since a write stores 105 only while none is
    // pending; with 103 left standing, the last check would see 103.
    io_result = 0;
    write_char(stream, 'x', 0);
    EXPECT_EQ(io_result, 105);
    EXPECT_TRUE(fake::state().calls.empty());
}

TEST_F(TextStreamTest, AFullBufferIsWrittenAtTheByteThatFillsItEvenInsideANumber) {
    create_file();
    // One byte short of a full buffer, then a number whose second digit
    // fills it.
    write_text(std::string(buffer_size - 1, 'a'));
    const std::size_t before = fake::state().calls.size();
    // 127 bytes wait already, so the digit 4 is byte 128 and triggers the write; 5, 6 and 7 then
    // start the emptied buffer, which leaves its position at 3.
    write_integer(stream, 4567, 0);
    ASSERT_EQ(fake::state().calls.size(), before + 1);
    EXPECT_EQ(fake::state().calls.back().count, buffer_size);
    EXPECT_EQ(file(), std::string(buffer_size - 1, 'a') + "4");
    EXPECT_EQ(stream.buffer_pos, 3) << "the rest of the number waits in the emptied buffer";
}

TEST_F(TextStreamTest, AFileReceivesFullWritesAndTheRemainderAtClose) {
    struct Case {
        std::size_t length;
        std::vector<std::size_t> writes;
    };
    const Case cases[] = {{2 * buffer_size + 44, {buffer_size, buffer_size, 44}},
                          {2 * buffer_size, {buffer_size, buffer_size, 0}},
                          {0, {0}}};
    for (const Case& c : cases) {
        SetUp();
        create_file();
        std::string text;
        // The digits repeat every 10 bytes, which does not divide 128: the second block starts
        // with 8 instead of 0, so a repeated or swapped block shows in the file.
        for (std::size_t k = 0; k < c.length; ++k) {
            text += static_cast<char>('0' + k % 10);
        }
        write_text(text);
        end_line(stream);  // adds nothing on a disk file but its two bytes
        close(stream);
        std::vector<std::size_t> expected = c.writes;
        // CR and LF join the remainder, giving 46, 2 and 2 as last writes. This holds only while
        // the remainder is at most 125; with 126 the pair would fill the buffer and cause one more
        // write.
        expected.back() += 2;
        EXPECT_EQ(fake::write_counts(), expected) << c.length;
        EXPECT_EQ(file(), text + "\r\n");
        EXPECT_EQ(stream.mode, StreamMode::closed);
        EXPECT_EQ(io_result, 0);
    }
}

TEST_F(TextStreamTest, AFileThatFillsTheBufferExactlyGetsAZeroByteWriteAtClose) {
    create_file();
    write_text(std::string(2 * buffer_size, 'z'));
    close(stream);
    // Byte 256 already sent the second block, so nothing waits at the close, yet the close still
    // calls the write service, with a count of zero.
    EXPECT_EQ(fake::write_counts(), (std::vector<std::size_t>{buffer_size, buffer_size, 0}));
    EXPECT_EQ(file(), std::string(2 * buffer_size, 'z'));
}

TEST_F(TextStreamTest, IntegersAndCharactersAreRightAlignedInTheirWidth) {
    struct Case {
        std::int32_t value;
        std::int16_t width;
        const char* text;
    };
    // Padding is width minus length, the minus sign counted: 42 in 5 gets three spaces, -7 in 4
    // gets two. A width that is too small, zero or negative adds nothing and cuts nothing, so
    // 12345 in 3 stays whole.
    const Case cases[] = {
        {0, 0, "0"},
        {-5, 0, "-5"},
        {-2147483647 - 1, 0, "-2147483648"},
        {2147483647, 0, "2147483647"},
        {42, 5, "   42"},
        {7, 2, " 7"},
        {42, 2, "42"},
        {12345, 3, "12345"},
        {-7, 4, "  -7"},
        {9, -3, "9"},
        {100, 1, "100"},
    };
    create_file();
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - std::begin(cases)));
        write_integer(stream, c.value, c.width);
        expected += c.text;
    }
    write_char(stream, 'x', 3);
    write_char(stream, 'y', 1);
    write_char(stream, 'z', 0);
    write_char(stream, 'w', -2);
    expected += "  xyzw";
    close(stream);
    EXPECT_EQ(file(), expected);
}

TEST_F(TextStreamTest, AFailedWriteIsStickyAndLaterWritesDoNothing) {
    create_file();
    fake::state().failures.push_back({.service = Service::write, .nth = 1, .error = 5});
    write_text(std::string(buffer_size - 1, 'a'));
    write_integer(stream, 12, 0);  // fills the buffer after "1"; the write fails
    EXPECT_EQ(io_result, 5);
    EXPECT_EQ(stream.buffer_pos, 1) << "the rest of the item still went in";
    write_char(stream, ' ', 0);
    write_integer(stream, 3, 0);
    end_line(stream);
    EXPECT_EQ(stream.buffer_pos, 1);
    EXPECT_EQ(io_result, 5);
    // The close still flushes what waits and closes the handle.
    close(stream);
    // The double records a failed write with its full count too, so the first entry is the refused
    // block, and only the single byte from the close reaches the file.
    EXPECT_EQ(fake::write_counts(), (std::vector<std::size_t>{buffer_size, 1}));
    EXPECT_EQ(file(), "2");
    EXPECT_EQ(stream.mode, StreamMode::closed);
    EXPECT_EQ(io_result, 5);
}

TEST_F(TextStreamTest, WritesOnAStreamNotOpenForOutputStore105Once) {
    bind(stream, "in.tst");
    fake::state().files["in.tst"] = "data";
    open_input(stream);
    ASSERT_EQ(io_result, 0);
    write_char(stream, 'x', 0);
    EXPECT_EQ(io_result, 105);
    io_result = 77;
    write_integer(stream, 1, 0);
    end_line(stream);
    EXPECT_EQ(io_result, 77) << "105 is only stored while no code is pending";
    // create and close still act, and store their own codes.
    create(stream);
    EXPECT_EQ(stream.mode, StreamMode::output);
    close(stream);
    close(stream);
    EXPECT_EQ(io_result, 103);
}

TEST_F(TextStreamTest, AShortWriteIs101OnADiskFileAndNoErrorOnADevice) {
    create_file();
    fake::state().failures.push_back({.service = Service::write, .nth = 1, .accepted = 100});
    write_text(std::string(buffer_size, 'q'));
    EXPECT_EQ(io_result, 101);
    EXPECT_EQ(file(), std::string(100, 'q'));

    // On a device, both at the end of a statement and at a full buffer
    // in its middle.
    for (const std::size_t wide : {std::size_t{3}, buffer_size + 3}) {
        SCOPED_TRACE(::testing::Message() << "a statement of " << wide << " bytes");
        SetUp();
        fake::state().standard_out_is_device = true;
        fake::state().failures.push_back({.service = Service::write, .nth = 1, .accepted = 1});
        bind(stream, "");
        create(stream);
        // Confirms that create took the handle for a device: there the flush at a statement's end
        // and the emptying of a full buffer are one function.
        ASSERT_EQ(stream.flush_func, stream.in_out_func);
        write_text(std::string(wide, 'a'));
        EXPECT_EQ(io_result, 0);
        EXPECT_EQ(fake::write_counts(), wide > buffer_size ? (std::vector<std::size_t>{buffer_size, 3})
                                                           : (std::vector<std::size_t>{3}));
        // What a device does not accept is dropped, not sent again. For 3 bytes, 1 arrives; for
        // 131, 1 of the first 128 arrives and then the last 3, making 4.
        EXPECT_EQ(fake::state().standard_out, std::string(wide > buffer_size ? 4 : 1, 'a'));
    }
}

TEST_F(TextStreamTest, ADeviceReceivesEveryStatementAtItsEnd) {
    fake::state().standard_out_is_device = true;
    bind(stream, "");
    create(stream);
    write_integer(stream, 60, 0);
    end_line(stream);
    write_char(stream, 'a', 0);
    end_statement(stream);
    end_statement(stream);  // an empty statement writes what waits: nothing
    close(stream);
    // The number and its line end form one statement, hence 4 bytes at once, then the single a.
    // The two zeros are the empty statement and the close, which both call the write service with
    // nothing waiting.
    EXPECT_EQ(fake::write_counts(), (std::vector<std::size_t>{4, 1, 0, 0}));
    EXPECT_EQ(fake::state().standard_out, "60\r\na");
    const std::vector<Service> services = fake::services();
    EXPECT_EQ(std::count(services.begin(), services.end(), Service::close), 0)
        << "the standard handle stays open";
}

TEST_F(TextStreamTest, ALineEndIsFlushedOnADeviceEvenWhenTheFullBufferFailed) {
    fake::state().standard_out_is_device = true;
    bind(stream, "");
    create(stream);
    write_char(stream, 'a', 0);
    end_statement(stream);
    for (std::size_t k = 0; k < buffer_size - 1; ++k) {
        write_char(stream, 'b', 0);
    }
    // nth counts writes since the reset, not since this entry was added: the statement with a was
    // the first, so the full buffer is the second.
    fake::state().failures.push_back({.service = Service::write, .nth = 2, .error = 5});
    end_line(stream);  // CR fills the buffer, its write fails; LF goes in; then the flush
    EXPECT_EQ(fake::write_counts(), (std::vector<std::size_t>{1, buffer_size, 1}));
    // The 127 waiting letters and the CR are lost with the failed write; only the LF, flushed
    // afterwards, still arrives.
    EXPECT_EQ(fake::state().standard_out, "a\n");
    EXPECT_EQ(io_result, 5);
}

TEST_F(TextStreamTest, CreateOnAnOpenStreamWritesItOutClosesItAndStartsAgain) {
    create_file();
    write_text("first");
    create(stream);
    EXPECT_EQ(fake::services(),
              (std::vector<Service>{Service::create, Service::device_info, Service::write, Service::close,
                                    Service::create, Service::device_info}));
    EXPECT_EQ(file(), "") << "created again, empty";
    EXPECT_EQ(stream.mode, StreamMode::output);
}

TEST_F(TextStreamTest, AFailedCreateLeavesTheStreamClosedWithTheCode) {
    bind(stream, "out.tst");
    fake::state().failures.push_back({.service = Service::create, .nth = 1, .error = 3});
    create(stream);
    EXPECT_EQ(io_result, 3);
    EXPECT_EQ(stream.mode, StreamMode::closed);
    EXPECT_EQ(fake::state().files.count("out.tst"), 0);
}

TEST_F(TextStreamTest, AFailedFlushInsideCloseStillClosesTheHandle) {
    struct Case {
        std::uint16_t write_error;
        std::uint16_t close_error;
        std::uint16_t code;
    };
    // The last failure wins: a write error of 5 stands if the close succeeds, but is replaced by 6
    // if the close fails as well.
    for (const Case& c : {Case{5, 0, 5}, Case{5, 6, 6}, Case{0, 6, 6}}) {
        SetUp();
        create_file();
        write_text("abc");
        if (c.write_error != 0) {
            fake::state().failures.push_back({.service = Service::write, .nth = 1, .error = c.write_error});
        }
        if (c.close_error != 0) {
            fake::state().failures.push_back({.service = Service::close, .nth = 1, .error = c.close_error});
        }
        close(stream);
        EXPECT_EQ(fake::services().back(), Service::close);
        EXPECT_EQ(stream.mode, StreamMode::closed);
        EXPECT_EQ(io_result, c.code);
    }
}

// After bind the flush function is null and the mode alone claims an open file. The close has to
// check the pointers before calling them, and it calls no service, not even to close a handle.
TEST_F(TextStreamTest, AStreamCaughtHalfOpenCallsNoFunctionThatIsNotSet) {
    bind(stream, "out.tst");
    stream.mode = StreamMode::output;  // as if an early end came inside the create
    close(stream);
    EXPECT_EQ(stream.mode, StreamMode::closed);
    EXPECT_EQ(io_result, 0);
    EXPECT_TRUE(fake::state().calls.empty());
}

}  // namespace
