// How every host error a service can meet becomes its error number, with
// the run-time's device-error handler installed as the programs have it.
#include "platform/posix/error_numbers.h"
#include "platform/host/vector_table.h"
#include "runtime/frame/traps.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace runtime;

namespace {

using platform::Service;

class ErrorNumbers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::set_critical_error_handler(critical_error_handler); }
};

struct Row {
    Service service;
    int err;
    std::uint16_t code;
};

const char* service_name(Service s) {
    switch (s) {
        case Service::create:
            return "create";
        case Service::open:
            return "open";
        case Service::write:
            return "write";
        case Service::close:
            return "close";
        case Service::read:
            return "read";
        default:
            return "other";
    }
}

TEST_F(ErrorNumbers, EveryHostErrorOfEveryServiceHasItsNumber) {
    const Row rows[] = {
        // create: path faults, no handle, access denied for the rest
        {Service::create, ENOENT, 3},
        {Service::create, ENOTDIR, 3},
        {Service::create, ENAMETOOLONG, 3},
        {Service::create, ELOOP, 3},
        {Service::create, EMFILE, 4},
        {Service::create, ENFILE, 4},
        {Service::create, EACCES, 5},
        {Service::create, EPERM, 5},
        {Service::create, EISDIR, 5},
        {Service::create, ETXTBSY, 5},
        {Service::create, ENOSPC, 5},
        {Service::create, EDQUOT, 5},
        {Service::create, EEXIST, 5},
        {Service::create, EINVAL, 5},
        {Service::create, EFBIG, 5},
        {Service::create, EPIPE, 5},
        {Service::create, EBADF, 5},
        // open (input): the same, but a missing file is "file not found"
        {Service::open, ENOENT, 2},
        {Service::open, ENOTDIR, 3},
        {Service::open, ENAMETOOLONG, 3},
        {Service::open, ELOOP, 3},
        {Service::open, EMFILE, 4},
        {Service::open, ENFILE, 4},
        {Service::open, EACCES, 5},
        {Service::open, EPERM, 5},
        {Service::open, EISDIR, 5},
        {Service::open, ETXTBSY, 5},
        {Service::open, EINVAL, 5},
        // write
        {Service::write, EBADF, 6},
        {Service::write, EACCES, 5},
        {Service::write, EPERM, 5},
        {Service::write, EPIPE, 160},
        {Service::write, EINVAL, 162},
        {Service::write, EFAULT, 162},
        {Service::write, EAGAIN, 162},
        {Service::write, ENOENT, 162},
        // a full file system or file: fewer bytes taken, on any handle
        {Service::write, ENOSPC, 101},
        {Service::write, EDQUOT, 101},
        {Service::write, EFBIG, 101},
        // close
        {Service::close, EBADF, 6},
        {Service::close, ENOSPC, 101},
        {Service::close, EDQUOT, 101},
        {Service::close, EFBIG, 101},
        {Service::close, EACCES, 162},
        {Service::close, EPERM, 162},
        {Service::close, EPIPE, 162},
        {Service::close, EINVAL, 162},
        // device errors, whatever the service: 150 + the device's number
        {Service::create, EROFS, 150},
        {Service::open, EROFS, 150},
        {Service::write, EROFS, 150},
        {Service::close, EROFS, 150},
        {Service::read, EROFS, 150},
        {Service::create, ENXIO, 152},
        {Service::open, ENODEV, 152},
        {Service::write, ENXIO, 152},
        {Service::write, ENODEV, 152},
        {Service::close, ENXIO, 152},
        {Service::read, ENODEV, 152},
#ifdef ENOMEDIUM
        {Service::create, ENOMEDIUM, 152},
        {Service::write, ENOMEDIUM, 152},
        {Service::close, ENOMEDIUM, 152},
#endif
        {Service::create, EIO, 162},
        {Service::open, EIO, 162},
        {Service::write, EIO, 162},
        {Service::close, EIO, 162},
        {Service::read, EIO, 162},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(platform::posix::error_number(row.service, row.err), row.code)
            << service_name(row.service) << " " << std::strerror(row.err);
    }
}

// A device error goes to the handler the device-error vector holds: while
// the run-time's is installed it gives 150 + n, once the vector is given
// back the service fails plainly.
TEST_F(ErrorNumbers, ADeviceErrorAfterTheVectorsWentBackReachesNoHandler) {
    platform::set_vector(platform::critical_error_vector, platform::FarPointer{});
    EXPECT_EQ(platform::posix::error_number(Service::write, EIO), 83) << "before the handler is installed";
    install_traps();
    EXPECT_EQ(platform::posix::error_number(Service::write, EIO), 162);
    EXPECT_EQ(platform::posix::error_number(Service::close, EROFS), 150);
    restore_vectors();
    EXPECT_EQ(platform::posix::error_number(Service::write, EIO), 83);
    EXPECT_EQ(platform::posix::error_number(Service::close, EROFS), 83);
    EXPECT_EQ(platform::posix::error_number(Service::write, EBADF), 6) << "no device error";
    platform::set_critical_error_handler(critical_error_handler);
}

}  // namespace
