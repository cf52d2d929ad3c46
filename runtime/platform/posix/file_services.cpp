// The file services on a POSIX host.
#include "runtime/platform/platform.h"
#include "runtime/platform/posix/error_numbers.h"
#include "runtime/platform/posix/interrupted_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int last_standard_fd = STDERR_FILENO;

// A file the run-time opens never takes a standard handle's number, even
// when the process was started with one of them closed: the report on
// standard output must never land in a file.
Outcome opened(Service service, int fd) {
    if (fd < 0) {
        return {posix::error_number(service, errno), 0};
    }
    if (fd <= last_standard_fd) {
        const int moved = fcntl(fd, F_DUPFD, last_standard_fd + 1);
        const int err = errno;
        ::close(fd);
        if (moved < 0) {
            return {posix::error_number(service, err), 0};
        }
        fd = moved;
    }
    if (fd > 0xFFFF) {
        ::close(fd);
        return {posix::too_many_open_files, 0};
    }
    return {0, static_cast<Handle>(fd)};
}

}  // namespace

Outcome create(const char* name) {
    const int fd = posix::restart_interrupted(
        [name] { return ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0666); });
    return opened(Service::create, fd);
}

Outcome open_read(const char* name) {
    const int fd = posix::restart_interrupted([name] { return ::open(name, O_RDONLY | O_NOCTTY); });
    return opened(Service::open, fd);
}

std::uint16_t close(Handle handle) {
    // The descriptor is released even when close reports EINTR, so the
    // call is not made again: that could only close a stranger.
    if (::close(handle) == 0 || errno == EINTR) {
        return 0;
    }
    return posix::error_number(Service::close, errno);
}

Outcome read(Handle handle, std::span<std::uint8_t> into) {
    const ssize_t got =
        posix::restart_interrupted([&] { return ::read(handle, into.data(), into.size()); });
    if (got < 0) {
        return {posix::error_number(Service::read, errno), 0};
    }
    return {0, static_cast<std::uint16_t>(got)};
}

Outcome write(Handle handle, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    do {
        const ssize_t put = posix::restart_interrupted(
            [&] { return ::write(handle, bytes.data() + done, bytes.size() - done); });
        if (put < 0) {
            if (posix::is_full(errno)) {
                break;
            }
            return {posix::error_number(Service::write, errno), 0};
        }
        if (put == 0) {
            break;
        }
        done += static_cast<std::size_t>(put);
    } while (done < bytes.size());
    return {0, static_cast<std::uint16_t>(done)};
}

Outcome device_info(Handle handle) {
    struct stat status {};
    if (fstat(handle, &status) != 0) {
        return {posix::error_number(Service::device_info, errno), 0};
    }
    return {0, S_ISCHR(status.st_mode) ? char_device_bit : std::uint16_t{0}};
}

bool is_standard_handle(Handle handle) { return handle <= last_standard_fd; }

}  // namespace platform
