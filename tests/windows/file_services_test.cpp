// The Windows backend's file services on real files, in this process.
#include "child_process.h"
#include "guarded_handle_table.h"
#include "platform/platform.h"
#include "platform/windows/handle_table.h"
#include "platform/windows/win32.h"
#include "runtime/stream/stream_backing.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

using namespace runtime;

namespace {

using namespace std::string_literals;
using platform::Handle;

// The span points into the caller's string and copies nothing, so the string must outlive the call
// that uses it. A temporary, as in `bytes_of("x")`, lives until the end of the full expression,
// which is long enough for a write. The length comes from `size()`, so a NUL inside the text does
// not cut it short.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class FileServices : public ::testing::Test {
protected:
    std::string path(const char* name) const { return dir + "/" + name; }

    // Set as the fixture is built, which gtest does afresh for each test while that test is the
    // current one; the files of one test therefore lie in a folder named after it.
    std::string dir =
        windows_test::scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(FileServices, BytesGoThroughAsTheyAreAndCreateTruncates) {
    const std::string name = path("plain.tst");
    // Without truncation the read below would find these x's behind the new text.
    windows_test::write_file(name, std::string(1000, 'x'));  // longer than what follows

    const platform::Outcome created = platform::create(name.c_str());
    ASSERT_EQ(created.error, 0);
    EXPECT_FALSE(platform::is_standard_handle(created.value));
    EXPECT_GT(created.value, 2);
    // Line ends of both kinds, a NUL and a Ctrl-Z: nothing is translated.
    const std::string text =
        "10\r\n1 2\n3\r\r\n\0\x1A"
        "end"s;
    // Seventeen bytes: the s suffix keeps what follows the NUL, and the break in the literal stops
    // the \x1A escape from taking the e of "end" as another hex digit.
    const platform::Outcome written = platform::write(created.value, bytes_of(text));
    EXPECT_EQ(written.error, 0);
    EXPECT_EQ(written.value, text.size());
    EXPECT_EQ(platform::close(created.value), 0);
    EXPECT_EQ(windows_test::read_file(name), text);

    const platform::Outcome opened = platform::open_read(name.c_str());
    ASSERT_EQ(opened.error, 0);
    std::array<std::uint8_t, 128> buffer{};
    const platform::Outcome got = platform::read(opened.value, buffer);
    EXPECT_EQ(got.error, 0);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + got.value), text);
    // The first read took all 17 bytes into a buffer of 128, so this one starts at the end of the
    // file: no bytes and no error.
    const platform::Outcome at_end = platform::read(opened.value, buffer);
    EXPECT_EQ(at_end.error, 0);
    EXPECT_EQ(at_end.value, 0);
    EXPECT_EQ(platform::close(opened.value), 0);
}

TEST_F(FileServices, FailuresGiveTheRunTimesNumbers) {
    EXPECT_EQ(platform::open_read(path("absent.tst").c_str()).error, 2);
    // Here the folder is missing, not just the file, which gives 3 where the line above gives 2.
    EXPECT_EQ(platform::create(path("absent/4_4.tst").c_str()).error, 3);
    ASSERT_NE(CreateDirectoryA(path("4_4.tst").c_str(), nullptr), FALSE);
    EXPECT_EQ(platform::create(path("4_4.tst").c_str()).error, 5);

    // Numbers that name nothing: never given, or given and closed.
    const platform::Outcome created = platform::create(path("once.tst").c_str());
    ASSERT_EQ(created.error, 0);
    ASSERT_EQ(platform::close(created.value), 0);
    // Nothing is opened between the close and this loop, so the closed number cannot have been
    // handed out again.
    for (const Handle stale : {created.value, Handle{200}}) {
        EXPECT_EQ(platform::close(stale), 6) << stale;
        EXPECT_EQ(platform::write(stale, bytes_of("x")).error, 6) << stale;
        EXPECT_EQ(platform::device_info(stale).error, 6) << stale;
    }
}

// The number of the first entry past the table's end names nothing, as
// every number after it, whatever lies behind the table.
void expect_no_file_past_the_table() {
    const auto first_past =
        static_cast<Handle>(platform::windows::first_file_handle + platform::windows::file_handle_capacity);
    // The counter is wider than 16 bits: after 0xFFFF it reaches 0x10000 and the loop ends, where
    // a 16-bit one would wrap to 0 and run on.
    for (unsigned h = first_past; h <= 0xFFFF; ++h) {
        const auto handle = static_cast<Handle>(h);
        // The lookup comes first, so a number that does resolve is reported without being closed.
        // The close is tried because a bound one too high would let it reach the guard word, which
        // the check after the loop looks at.
        if (platform::windows::host_handle(handle) != INVALID_HANDLE_VALUE || platform::close(handle) != 6 ||
            platform::device_info(handle).error != 6) {
            ADD_FAILURE() << "number " << h << " names a file";
            break;
        }
    }
    EXPECT_TRUE(guarded_handle_table::guard_intact()) << "the word behind the table was changed";
}

TEST_F(FileServices, FilesTakeNumbersOfTheirOwnUntilTheTableIsFull) {
    // If the guard lay elsewhere, the checks on it would prove nothing, so the test stops here.
    // The mark must be set before the first check, which compares the guard with it, and it stays
    // set for the second check, made with the table full.
    ASSERT_TRUE(guarded_handle_table::guard_follows_table());
    guarded_handle_table::set_guard();
    expect_no_file_past_the_table();
    std::vector<Handle> open;
    platform::Outcome next{};
    std::string refused;
    // A hundred tries bound the loop should the table never refuse; `next.error` would then be 0
    // and the check for 4 fails.
    for (int k = 0; k < 100; ++k) {
        const std::string name = path("f") + std::to_string(k);
        next = platform::create(name.c_str());
        if (next.error != 0) {
            refused = name;
            break;
        }
        for (const Handle other : open) {
            EXPECT_NE(other, next.value);
        }
        EXPECT_GT(next.value, 2);
        open.push_back(next.value);
    }
    EXPECT_EQ(next.error, 4) << "too many open files once the table is full";
    // Holds when the table was empty at the start, so a file left open by an earlier test in this
    // process would make the count fall short.
    EXPECT_EQ(open.size(), platform::windows::file_handle_capacity);
    expect_no_file_past_the_table();
    // The file the refused create made is not held open: it opens for
    // writing, shared with nobody.
    const HANDLE alone = CreateFileA(refused.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    // With share mode 0 the open fails while any other handle to the file is open for reading or
    // writing, and OPEN_EXISTING needs the file to be there.
    EXPECT_NE(alone, INVALID_HANDLE_VALUE)
        << "the refused create left its file open, error " << GetLastError();
    CloseHandle(alone);
    // A closed file's number is free again.
    ASSERT_EQ(platform::close(open.back()), 0);
    open.pop_back();
    const platform::Outcome again = platform::create(path("again").c_str());
    EXPECT_EQ(again.error, 0);
    if (again.error == 0) {
        open.push_back(again.value);
    }
    for (const Handle h : open) {
        EXPECT_EQ(platform::close(h), 0);
    }
}

// A pipe whose writer has gone is at its end: the bytes written before,
// then reads of none, never an error.
TEST_F(FileServices, APipeWhoseWriterHasGoneReadsToItsEnd) {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    ASSERT_NE(CreatePipe(&read_end, &write_end, nullptr, 0), FALSE);
    DWORD put = 0;
    ASSERT_NE(WriteFile(write_end, "abc", 3, &put, nullptr), FALSE);
    // Closed before the first read: with the write end still open, a read of the emptied pipe
    // would wait instead of finding the end.
    CloseHandle(write_end);
    const platform::Outcome adopted = platform::windows::adopt(read_end);
    ASSERT_EQ(adopted.error, 0);
    std::array<std::uint8_t, 16> buffer{};
    const platform::Outcome got = platform::read(adopted.value, buffer);
    EXPECT_EQ(got.error, 0);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + got.value), "abc");
    // Twice, since the end must stay the end when a caller reads on.
    for (int again = 0; again < 2; ++again) {
        const platform::Outcome at_end = platform::read(adopted.value, buffer);
        EXPECT_EQ(at_end.error, 0) << again;
        EXPECT_EQ(at_end.value, 0) << again;
    }
    EXPECT_EQ(platform::close(adopted.value), 0);
}

TEST_F(FileServices, OnlyACharacterDeviceSetsTheDeviceBit) {
    const platform::Outcome null_device = platform::create("NUL");
    ASSERT_EQ(null_device.error, 0);
    const platform::Outcome device = platform::device_info(null_device.value);
    EXPECT_EQ(device.error, 0);
    EXPECT_NE(device.value & platform::char_device_bit, 0);
    EXPECT_EQ(platform::write(null_device.value, bytes_of("gone")).value, 4);
    EXPECT_EQ(platform::close(null_device.value), 0);

    const platform::Outcome file = platform::create(path("disk.tst").c_str());
    ASSERT_EQ(file.error, 0);
    const platform::Outcome disk = platform::device_info(file.value);
    EXPECT_EQ(disk.error, 0);
    EXPECT_EQ(disk.value & platform::char_device_bit, 0);
    EXPECT_EQ(platform::close(file.value), 0);
}

TEST_F(FileServices, TheRunTimeNeverClosesAStandardHandle) {
    for (const Handle standard : {Handle{0}, Handle{1}, Handle{2}}) {
        EXPECT_TRUE(platform::is_standard_handle(standard));
    }
    EXPECT_FALSE(platform::is_standard_handle(platform::windows::first_file_handle));
    TextStream stream{};
    stream.handle = 2;
    // Succeeds without closing; the two checks below look at the handle from both sides, the
    // system's and the backend's.
    EXPECT_EQ(close_handle(stream), 0);
    DWORD put = 0;
    // A write of no bytes tests the handle and leaves the test's output as it is.
    EXPECT_NE(WriteFile(GetStdHandle(STD_ERROR_HANDLE), "", 0, &put, nullptr), FALSE)
        << "standard error still open, error " << GetLastError();
    EXPECT_EQ(platform::device_info(2).error, 0);
}

}  // namespace
