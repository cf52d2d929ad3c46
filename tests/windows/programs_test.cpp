// The programs of the list under Wine, each in a scratch folder of its own: the
// exact bytes, the silence, and the report and status of real faults.
#include "built_programs.h"
#include "child_process.h"
#include "file_oracle.h"
#include "generator/check_locations.h"
#include "generator/parameter_sets.h"
#include "requirements.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using windows_test::Launch;
using windows_test::Result;

struct Program {
    const char* name;
    const char* path;
    const char* file;
};

void PrintTo(const Program& p, std::ostream* os) {
    *os << p.name;
}

// Every program of the list; the cases that need one name it.
const auto built_programs = std::to_array<Program>({GEN4_BUILT_PROGRAMS});

const Program& program(std::string_view name) {
    for (const Program& p : built_programs) {
        if (name == p.name) {
            return p;
        }
    }
    std::abort();  // a case names a program the list does not have
}

const Program& gen4_4 = program("gen4_4");
const Program& gen4_5 = program("gen4_5");
const Program& gen4_6 = program("gen4_6");
const Program& gen4_7 = program("gen4_7");

const std::string& sample(const Program& p) {
    return oracle::sample(p.file);
}

std::string test_name() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

void expect_failure(const Result& r, unsigned code, std::uint16_t site) {
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.status, code);
    EXPECT_EQ(r.out, windows_test::report(code, site));
    EXPECT_EQ(r.err, "");
}

class EachProgram : public ::testing::TestWithParam<Program> {};

TEST_P(EachProgram, WritesItsSampleExactlyAndSilently) {
    const Program& p = GetParam();
    const std::string dir = windows_test::scratch_dir(std::string("exact-") + p.name);
    // A longer file in its place is truncated.
    windows_test::write_file(dir + "/" + p.file, std::string(40000, '#'));
    const Result r = windows_test::run({p.path, "", dir});
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.status, 0U);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const std::string written = windows_test::read_file(dir + "/" + p.file);
    EXPECT_EQ(written.size(), sample(p).size());
    EXPECT_TRUE(written == sample(p)) << "the bytes differ from the sample";
}

INSTANTIATE_TEST_SUITE_P(Programs, EachProgram, ::testing::ValuesIn(built_programs),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Programs, WithoutAnyStandardHandleTheFileIsStillExact) {
    const std::string dir = windows_test::scratch_dir(test_name());
    Launch launch{gen4_7.path, "", dir};
    launch.no_standard_handles = true;
    const Result r = windows_test::run(launch);
    EXPECT_EQ(r.status, 0U);
    EXPECT_TRUE(windows_test::read_file(dir + "/" + gen4_7.file) == sample(gen4_7));
}

// The output file is a link to the full device, which refuses every write
// (made by the test fixture): the write at the end of the first line fails
// with fewer bytes taken, right there.
TEST(Faults, ARefusingDeviceFailsWith101AtTheFirstLine) {
    const std::string dir = std::string(GEN4_SCRATCH_DIR) + "/full-device";
    expect_failure(windows_test::run({gen4_7.path, "", dir}), 101, check_location::first_line);
}

// A pipe in message mode keeps each write apart: the report is one write,
// so the lines of programs that share one pipe never mix.
TEST(Faults, TheReportIsOneWrite) {
    const std::string dir = windows_test::scratch_dir(test_name());
    ASSERT_NE(CreateDirectoryA((dir + "/" + gen4_4.file).c_str(), nullptr), FALSE);
    const std::string name = "\\\\.\\pipe\\gen4-report-" + std::to_string(GetCurrentProcessId());
    const HANDLE pipe =
        CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1,
                         4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    Launch launch{gen4_4.path, "", dir};
    launch.stdout_name = name;
    const Result r = windows_test::run(launch);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.status, 5U);
    std::string first(4096, '\0');
    DWORD got = 0;
    const BOOL read = ReadFile(pipe, first.data(), static_cast<DWORD>(first.size()), &got, nullptr);
    CloseHandle(pipe);
    first.resize(got);
    EXPECT_TRUE(read != FALSE || GetLastError() == ERROR_MORE_DATA);
    EXPECT_EQ(first, windows_test::report(5, check_location::create)) << "the first write";
}

TEST(Faults, ADirectoryInTheFilesPlaceIsAccessDenied) {
    const std::string dir = windows_test::scratch_dir(test_name());
    ASSERT_NE(CreateDirectoryA((dir + "/" + gen4_4.file).c_str(), nullptr), FALSE);
    expect_failure(windows_test::run({gen4_4.path, "", dir}), 5, check_location::create);
}

TEST(Faults, AWorkingFolderGoneIsPathNotFound) {
    // The program's working folder stops being reachable by its path after
    // the process is set up and before its own code runs: its parent folder
    // is renamed while the program waits at its first breakpoint. (Windows
    // keeps the working folder itself from being removed.)
    const std::string dir = windows_test::scratch_dir(test_name());
    const std::string parent = dir + "/parent";
    ASSERT_NE(CreateDirectoryA(parent.c_str(), nullptr), FALSE);
    ASSERT_NE(CreateDirectoryA((parent + "/work").c_str(), nullptr), FALSE);
    Launch launch{gen4_5.path, "", parent + "/work"};
    bool renamed = false;
    launch.at_first_breakpoint = [&] {
        renamed = MoveFileA(parent.c_str(), (dir + "/moved").c_str()) != FALSE;
    };
    const Result r = windows_test::run(launch);
    ASSERT_TRUE(renamed) << "could not rename the parent folder: error " << GetLastError();
    expect_failure(r, 3, check_location::create);
    EXPECT_EQ(GetFileAttributesA((dir + "/moved/work/" + gen4_5.file).c_str()), INVALID_FILE_ATTRIBUTES);
}

// The drives the test fixture maps into the Wine prefix, when it could
// mount them; the status file says why one is missing.
std::string missing_drive(const char* drive) {
    const std::string root = std::string(drive) + "\\";
    if (GetDriveTypeA(root.c_str()) != DRIVE_NO_ROOT_DIR) {
        return "";
    }
    const std::string status = windows_test::read_file(GEN4_DRIVES_STATUS);
    return std::string("drive ") + drive + " is not mapped: " + (status.empty() ? "no status" : status);
}

TEST(Drives, AReadOnlyDriveRefusesTheCreate) {
    const std::string missing = missing_drive(GEN4_READONLY_DRIVE);
    GEN4_REQUIRE_PRIVILEGE(missing.empty(), missing + " (privilege: mounting, as root)");
    // Wine reports a read-only mount as access denied; a write-protected
    // medium (ERROR_WRITE_PROTECT, 150) is in the error code table.
    const std::string dir = std::string(GEN4_READONLY_DRIVE) + "\\";
    expect_failure(windows_test::run({gen4_6.path, "", dir}), 5, check_location::create);
    EXPECT_EQ(GetFileAttributesA((dir + gen4_6.file).c_str()), INVALID_FILE_ATTRIBUTES);
}

struct FullCase {
    Program program;
    ULONGLONG free_bytes;  // what the drive has left when the program starts
};

void PrintTo(const FullCase& c, std::ostream* os) {
    *os << c.program.name << " with " << c.free_bytes << " bytes free";
}

class FullDrive : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullDrive, KeepsWhatTheDriveTookAndEndsWith101AtTheStatementThatFilledTheBuffer) {
    const std::string missing = missing_drive(GEN4_FULL_DRIVE);
    GEN4_REQUIRE_PRIVILEGE(missing.empty(), missing + " (privilege: mounting, as root)");
    const FullCase& c = GetParam();
    const std::string root = std::string(GEN4_FULL_DRIVE) + "\\";
    DeleteFileA((root + c.program.file).c_str());
    DeleteFileA((root + "filler").c_str());
    ULARGE_INTEGER free_now{};
    ASSERT_NE(GetDiskFreeSpaceExA(root.c_str(), &free_now, nullptr, nullptr), FALSE);
    ASSERT_GE(free_now.QuadPart, c.free_bytes);
    windows_test::write_file(root + "filler", std::string(free_now.QuadPart - c.free_bytes, 'f'));
    ASSERT_NE(GetDiskFreeSpaceExA(root.c_str(), &free_now, nullptr, nullptr), FALSE);
    ASSERT_EQ(free_now.QuadPart, c.free_bytes) << "the drive's space is counted in other units";

    const Result r = windows_test::run({c.program.path, "", root});
    const std::string whole = sample(c.program);
    ASSERT_LT(c.free_bytes + 128, whole.size());
    // The write that starts at the first byte that does not fit fails.
    ASSERT_EQ(c.free_bytes % oracle::chunk, 0U);
    expect_failure(r, 101, oracle::site_after_write(whole, c.free_bytes / oracle::chunk + 1));
    const std::string kept = windows_test::read_file(root + c.program.file);
    EXPECT_EQ(kept.size(), c.free_bytes);
    EXPECT_TRUE(kept == whole.substr(0, kept.size())) << "a prefix of the sample";
    DeleteFileA((root + c.program.file).c_str());
    DeleteFileA((root + "filler").c_str());
}

INSTANTIATE_TEST_SUITE_P(Drives, FullDrive,
                         ::testing::Values(FullCase{gen4_7, 4096}, FullCase{gen4_6, 3 * 4096},
                                           FullCase{gen4_7, 6 * 4096}));

}  // namespace
