// Writes the system answers with success and no bytes: the backend's write
// loop against a stand-in for WriteFile, put in the tests' own import
// table, that takes the bytes it is told to on one handle.
#include "child_process.h"
#include "platform/platform.h"
#include "platform/windows/handle_table.h"
#include "platform/windows/win32.h"
#include "runtime/stream/stream_backing.h"
#include "runtime/stream/text_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// The slot of the tests' import table through which every WriteFile of
// this program goes, the backend's among them.
extern "C" decltype(&WriteFile) __imp_WriteFile;

namespace {

using platform::Handle;

// The stand-in: on `target`, the n-th call takes `takes[n]` bytes at most
// and succeeds; any call after those fails (a loop that keeps calling ends
// all the same). Every other handle goes to the system.
HANDLE target = INVALID_HANDLE_VALUE;
std::vector<DWORD> takes;
std::size_t calls = 0;
decltype(&WriteFile) system_write = nullptr;

BOOL WINAPI scripted_write(HANDLE host, LPCVOID data, DWORD size, LPDWORD put, LPOVERLAPPED overlapped) {
    if (host != target) {
        return system_write(host, data, size, put, overlapped);
    }
    *put = 0;
    if (calls >= takes.size()) {
        ++calls;
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    const DWORD taken = std::min(size, takes[calls++]);
    *put = taken;
    return TRUE;
}

void put_in_import_table(decltype(&WriteFile) write) {
    DWORD was = 0;
    VirtualProtect(&__imp_WriteFile, sizeof __imp_WriteFile, PAGE_READWRITE, &was);
    __imp_WriteFile = write;
    VirtualProtect(&__imp_WriteFile, sizeof __imp_WriteFile, was, &was);
}

class RefusedWrites : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string dir =
            windows_test::scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        const platform::Outcome created = platform::create((dir + "/taken.tst").c_str());
        ASSERT_EQ(created.error, 0);
        file = created.value;
        target = platform::windows::host_handle(file);
        calls = 0;
        system_write = __imp_WriteFile;
        put_in_import_table(scripted_write);
    }
    void TearDown() override {
        if (system_write != nullptr) {
            put_in_import_table(system_write);
        }
        target = INVALID_HANDLE_VALUE;
        platform::close(file);
    }

    Handle file = 0;
};

struct Script {
    std::vector<DWORD> takes;
    std::uint16_t bytes_written;  // what the write reports
    std::uint16_t disk_result;    // the disk file's flush
};

// Ten bytes asked for. A call that takes nothing ends the write with what
// was taken before: a disk file's flush then fails with 101, as when
// the system refuses bytes for want of room.
TEST_F(RefusedWrites, ACallThatTakesNothingEndsTheWrite) {
    const char text[] = "0123456789";
    for (const Script& script : {Script{{0}, 0, 101}, Script{{3, 0}, 3, 101}, Script{{4, 6}, 10, 0}}) {
        const std::string shown = "takes " + testing::PrintToString(script.takes);
        takes = script.takes;
        calls = 0;
        const platform::Outcome written =
            platform::write(file, {reinterpret_cast<const std::uint8_t*>(text), sizeof text - 1});
        EXPECT_EQ(written.error, 0) << shown << ": called again after no bytes";
        EXPECT_EQ(written.value, script.bytes_written) << shown;
        EXPECT_EQ(calls, script.takes.size()) << shown;

        calls = 0;
        runtime::TextStream stream{};
        stream.handle = file;
        stream.buffer = stream.own_buffer.data();
        std::memcpy(stream.buffer, text, sizeof text - 1);
        stream.buffer_pos = sizeof text - 1;
        EXPECT_EQ(runtime::write_disk(stream), script.disk_result) << shown;
        EXPECT_EQ(calls, script.takes.size()) << shown;
    }
}

}  // namespace
