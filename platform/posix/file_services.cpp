// The file services on a POSIX host.
#include "platform/host/backend.h"
#include "platform/platform.h"
#include "platform/posix/error_numbers.h"
#include "platform/posix/interrupted_calls.h"
#include "platform/posix/write_all.h"

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int last_standard_fd = STDERR_FILENO;
constexpr int last_handle = 0xFFFF;

// The descriptor the device query found to be a regular file, or -1; the
// run-time has one file open at a time. A write to it always finishes, so
// no break abandons it: its bytes would otherwise be lost although the
// system was about to take them.
int regular_file = -1;

void mark_regular(Handle handle, bool regular) {
    if (regular) {
        regular_file = handle;
    } else if (regular_file == handle) {
        regular_file = -1;
    }
}

// Opens a descriptor on the lowest free number, which is the number the
// next open gets: a copy of any standard handle that is open, or, with all
// three closed, the root folder. -1 (errno set) when no number is free.
int take_lowest_free() {
    for (int fd = STDIN_FILENO; fd <= last_standard_fd; ++fd) {
        const int copy = fcntl(fd, F_DUPFD, 0);
        if (copy >= 0 || errno != EBADF) {
            // Under a descriptor limit of 0 even the lower bound 0 is not
            // below it, and the call says EINVAL: no number is free.
            if (copy < 0 && errno == EINVAL) {
                errno = EMFILE;
            }
            return copy;
        }
    }
    return ::openat(AT_FDCWD, "/", O_RDONLY | O_DIRECTORY | O_NOCTTY);
}

// The number a file opened now gets, made sure of before it is opened: a
// file never takes a standard handle's number, so that the report on
// standard output never lands in it, and a handle is 16 bits wide. The
// process fills a closed standard handle before its first file service
// (prepare_process); should that have failed, its number is held here by
// a stand-in until the open is done. Refusing the number afterwards would
// come too late: the open has created or truncated the file.
struct FileNumber {
    int fd = -1;         // the number, free; -1 when there is none
    int err = 0;         // why not
    int stand_ins[3]{};  // holding free standard handles' numbers
    int stand_in_count = 0;

    FileNumber() {
        for (;;) {
            const int lowest = take_lowest_free();
            if (lowest < 0) {
                err = errno;
                return;
            }
            if (lowest <= last_standard_fd) {
                stand_ins[stand_in_count++] = lowest;
                continue;
            }
            ::close(lowest);
            if (lowest > last_handle) {
                err = EMFILE;
                return;
            }
            fd = lowest;
            return;
        }
    }
    ~FileNumber() {
        for (int k = 0; k < stand_in_count; ++k) {
            ::close(stand_ins[k]);
        }
    }
    FileNumber(const FileNumber&) = delete;
    FileNumber& operator=(const FileNumber&) = delete;
};

Outcome open_named(Service service, const char* name, int flags) {
    host_backend::deliver_breaks();
    bool done = false;
    // Volatile: a break may leave the call by a jump.
    volatile int err = 0;
    {
        const FileNumber number;
        if (number.fd < 0) {
            return {posix::error_number(service, number.err), 0};
        }
        volatile int fd = -1;
        done = posix::breakable_call(posix::CallUnderWay::open, [&] {
            do {
                // openat, as glibc makes every open: the same system call
                // whichever C library the program is built on.
                fd = ::openat(AT_FDCWD, name, flags, 0666);
            } while (fd < 0 && errno == EINTR);
            err = errno;
        });
        if (done && fd >= 0) {
            return {0, static_cast<Handle>(fd)};
        }
        // Abandoned by a break, perhaps after the open had returned: what
        // it opened has the number made sure of, and is closed.
        if (!done && fcntl(number.fd, F_GETFD) != -1) {
            ::close(number.fd);
        }
    }
    if (!done) {
        host_backend::deliver_breaks();
    }
    return {posix::error_number(service, err), 0};
}

}  // namespace

Outcome create(const char* name) {
    return open_named(Service::create, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY);
}

Outcome open_read(const char* name) {
    return open_named(Service::open, name, O_RDONLY | O_NOCTTY);
}

uint16_t close(Handle handle) {
    host_backend::deliver_breaks();
    mark_regular(handle, false);
    // The descriptor is released even when close reports EINTR, so the
    // call is not made again: that could only close a stranger.
    if (::close(handle) == 0 || errno == EINTR) {
        return 0;
    }
    return posix::error_number(Service::close, errno);
}

Outcome read(Handle handle, base::Span<uint8_t> into) {
    host_backend::deliver_breaks();
    ssize_t got = -1;
    do {
        got = ::read(handle, into.data(), into.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return {posix::error_number(Service::read, errno), 0};
    }
    return {0, static_cast<uint16_t>(got)};
}

// A partial write is completed by writing the rest. A write that fails is
// a failed service whatever the handle; a full file system or file gives
// fewer bytes taken (101).
Outcome write(Handle handle, base::Span<const uint8_t> bytes) {
    size_t done = 0;
    int err = 0;
    const auto write_all = [&] { posix::write_all(handle, bytes.data(), bytes.size(), done, err); };
    if (handle == regular_file) {
        write_all();
    } else {
        posix::breakable_call(posix::CallUnderWay::write, write_all);
    }
    host_backend::deliver_breaks();
    if (err != 0) {
        return {posix::error_number(Service::write, err), 0};
    }
    return {0, static_cast<uint16_t>(done)};
}

Outcome device_info(Handle handle) {
    struct stat status {};
    if (fstat(handle, &status) != 0) {
        return {posix::error_number(Service::device_info, errno), 0};
    }
    mark_regular(handle, S_ISREG(status.st_mode));
    return {0, S_ISCHR(status.st_mode) ? char_device_bit : uint16_t{0}};
}

bool is_standard_handle(Handle handle) {
    return handle <= last_standard_fd;
}

}  // namespace platform
