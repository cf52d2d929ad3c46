// How Win32's error codes become the run-time's error numbers, with the
// run-time's device-error handler in place as a program has it.
#include "platform/windows/error_numbers.h"
#include "platform/host/vector_table.h"
#include "platform/windows/win32.h"
#include "runtime/frame/traps.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace runtime;

namespace {

using platform::Service;

struct Case {
    Service service;
    DWORD code;
    std::uint16_t expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << "service " << static_cast<unsigned>(c.service) << ", Win32 error " << c.code;
}

class ErrorCodes : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { platform::set_critical_error_handler(critical_error_handler); }
    void TearDown() override { platform::set_critical_error_handler(nullptr); }
};

TEST_P(ErrorCodes, MapOntoTheRunTimesNumbers) {
    EXPECT_EQ(platform::windows::error_number(GetParam().service, GetParam().code), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ErrorCodes,
    ::testing::Values(
        // 2 to 6 are the same numbers, whatever the service.
        Case{Service::open, ERROR_FILE_NOT_FOUND, 2}, Case{Service::create, ERROR_FILE_NOT_FOUND, 2},
        Case{Service::create, ERROR_PATH_NOT_FOUND, 3}, Case{Service::open, ERROR_TOO_MANY_OPEN_FILES, 4},
        Case{Service::create, ERROR_ACCESS_DENIED, 5}, Case{Service::write, ERROR_ACCESS_DENIED, 5},
        Case{Service::write, ERROR_INVALID_HANDLE, 6}, Case{Service::close, ERROR_INVALID_HANDLE, 6},
        // 19 to 31 are the device errors 0 to 12: 150 + n, on any service.
        Case{Service::create, ERROR_WRITE_PROTECT, 150}, Case{Service::write, ERROR_WRITE_PROTECT, 150},
        Case{Service::create, ERROR_NOT_READY, 152}, Case{Service::write, ERROR_WRITE_FAULT, 160},
        Case{Service::close, ERROR_GEN_FAILURE, 162}, Case{Service::open, ERROR_GEN_FAILURE, 162},
        // A service numbered below 39h gets 0xFFFF from the handler.
        Case{static_cast<Service>(0x06), ERROR_WRITE_PROTECT, 0xFFFF},
        // Just outside both ranges, and everything else: 5 on create and
        // open, general failure on the other services.
        Case{Service::create, ERROR_INVALID_ACCESS, 5}, Case{Service::create, ERROR_NO_MORE_FILES, 5},
        Case{Service::create, ERROR_SHARING_VIOLATION, 5}, Case{Service::open, ERROR_PIPE_BUSY, 5},
        Case{Service::create, ERROR_DISK_FULL, 5}, Case{Service::write, ERROR_SHARING_VIOLATION, 162},
        Case{Service::write, ERROR_INVALID_PARAMETER, 162}, Case{Service::close, ERROR_NO_DATA, 162},
        Case{Service::device_info, ERROR_INVALID_FUNCTION, 162},
        // A pipe whose reader is gone is a write fault, as on every host.
        Case{Service::write, ERROR_NO_DATA, 160}, Case{Service::write, ERROR_BROKEN_PIPE, 160},
        // A full disk, on any handle: fewer bytes taken.
        Case{Service::write, ERROR_DISK_FULL, 101}, Case{Service::write, ERROR_HANDLE_DISK_FULL, 101}));

TEST(ErrorCodesWithoutHandler, ADeviceErrorFailsPlainlyWhileNoHandlerIsInstalled) {
    platform::set_critical_error_handler(nullptr);
    EXPECT_EQ(platform::windows::error_number(Service::write, ERROR_WRITE_PROTECT),
              codes::unhandled_device_error);
    EXPECT_EQ(platform::windows::error_number(Service::create, ERROR_PATH_NOT_FOUND), 3);
}

}  // namespace
