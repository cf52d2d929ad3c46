// Preloaded into a program: the null device cannot be opened, as when an
// unreadable file is mounted over it. Every other open goes to the system.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <cstdarg>

namespace {

bool is_null_device(const char* path) {
    const char* null_device = "/dev/null";
    for (; *path != '\0' && *path == *null_device; ++path, ++null_device) {
    }
    return *path == '\0' && *null_device == '\0';
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    unsigned mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list rest;
        va_start(rest, flags);
        mode = va_arg(rest, unsigned);
        va_end(rest);
    }
    if (is_null_device(path)) {
        errno = EACCES;
        return -1;
    }
    return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}
