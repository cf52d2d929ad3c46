// The file services on a POSIX host.
#include "runtime/platform/platform.h"
#include "runtime/platform/posix/error_numbers.h"
#include "runtime/platform/posix/interrupted_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platform {

namespace {

constexpr int last_standard_fd = STDERR_FILENO;

// A file the run-time opens never takes a standard handle's number: the
// process fills a closed standard handle before its first file service
// (prepare_process), and should that have failed, the file is moved above
// them here, so that the report on standard output never lands in a file.
Outcome opened(Service service, int fd, int err) {
    if (fd < 0) {
        return {posix::error_number(service, err), 0};
    }
    if (fd <= last_standard_fd) {
        const int moved = fcntl(fd, F_DUPFD, last_standard_fd + 1);
        // EINVAL: no number above the standard ones is below the limit.
        const int move_err = errno == EINVAL ? EMFILE : errno;
        ::close(fd);
        if (moved < 0) {
            return {posix::error_number(service, move_err), 0};
        }
        fd = moved;
    }
    if (fd > 0xFFFF) {
        ::close(fd);
        return {errors::too_many_open_files, 0};
    }
    return {0, static_cast<Handle>(fd)};
}

Outcome open_named(Service service, const char* name, int flags) {
    posix::act_on_pending_break();
    int fd = -1;
    int err = 0;
    const bool done = posix::breakable_call(posix::CallKind::abandon_on_break, [&] {
        do {
            fd = ::open(name, flags, 0666);
        } while (fd < 0 && errno == EINTR);
        err = errno;
    });
    if (!done) {
        posix::act_on_pending_break();
    }
    return opened(service, fd, err);
}

}  // namespace

Outcome create(const char* name) {
    return open_named(Service::create, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY);
}

Outcome open_read(const char* name) {
    return open_named(Service::open, name, O_RDONLY | O_NOCTTY);
}

std::uint16_t close(Handle handle) {
    posix::act_on_pending_break();
    // The descriptor is released even when close reports EINTR, so the
    // call is not made again: that could only close a stranger.
    if (::close(handle) == 0 || errno == EINTR) {
        return 0;
    }
    return posix::error_number(Service::close, errno);
}

Outcome read(Handle handle, std::span<std::uint8_t> into) {
    posix::act_on_pending_break();
    ssize_t got = -1;
    do {
        got = ::read(handle, into.data(), into.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return {posix::error_number(Service::read, errno), 0};
    }
    return {0, static_cast<std::uint16_t>(got)};
}

Outcome write(Handle handle, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    int err = 0;
    posix::breakable_call(posix::CallKind::finish_before_break, [&] {
        do {
            const ssize_t put = ::write(handle, bytes.data() + done, bytes.size() - done);
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                err = put < 0 ? errno : 0;
                break;
            }
            done += static_cast<std::size_t>(put);
        } while (done < bytes.size());
    });
    posix::act_on_pending_break();
    // A full disk or a file-size limit: the system took fewer bytes.
    if (err != 0 && !posix::is_full(err)) {
        return {posix::error_number(Service::write, err), 0};
    }
    return {0, static_cast<std::uint16_t>(done)};
}

Outcome device_info(Handle handle) {
    struct stat status {};
    if (fstat(handle, &status) != 0) {
        return {posix::error_number(Service::device_info, errno), 0};
    }
    return {0, S_ISCHR(status.st_mode) ? char_device_bit : std::uint16_t{0}};
}

bool is_standard_handle(Handle handle) {
    return handle <= last_standard_fd;
}

}  // namespace platform
