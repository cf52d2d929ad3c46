// Preloaded into a program: every write and close on a descriptor above
// the standard handles is told on standard error, one line each, as
// "write <fd> <path>" or "close <fd> <path>", the path being what the
// descriptor named at the call ("-" when it named nothing). With
// GEN4_INTERRUPTED_CLOSE set to a file name (or "*", any descriptor above
// the standard handles), a close of that file really closes it and then
// fails with EINTR, as a close the system interrupts after it has released
// the descriptor.
// With GEN4_SHORT_WRITES set to a number, a write on a descriptor above the
// standard handles takes at most that many bytes, as a system may.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>

extern "C" char* getenv(const char* name) noexcept;

namespace {

constexpr int last_standard_fd = 2;

// A line under construction, without the C library's formatting.
struct Line {
    char text[4200];
    std::size_t length = 0;

    void add(const char* s) {
        for (; *s != '\0' && length < sizeof text; ++s) {
            text[length++] = *s;
        }
    }
    void add(int number) {
        char digits[12];
        std::size_t n = 0;
        auto value = static_cast<unsigned>(number);
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n > 0 && length < sizeof text) {
            text[length++] = digits[--n];
        }
    }
};

// What `fd` names now, into `path`; false when it names nothing.
bool path_of(int fd, char (&path)[4096]) {
    Line link;
    link.add("/proc/self/fd/");
    link.add(fd);
    link.text[link.length] = '\0';
    const auto n = static_cast<ssize_t>(syscall(SYS_readlinkat, AT_FDCWD, link.text, path, sizeof path - 1));
    if (n <= 0) {
        return false;
    }
    path[n] = '\0';
    return true;
}

bool ends_with_name(const char* path, const char* name) {
    std::size_t path_length = 0;
    std::size_t name_length = 0;
    while (path[path_length] != '\0') {
        ++path_length;
    }
    while (name[name_length] != '\0') {
        ++name_length;
    }
    if (name_length == 0 || name_length >= path_length || path[path_length - name_length - 1] != '/') {
        return false;
    }
    for (std::size_t k = 0; k < name_length; ++k) {
        if (path[path_length - name_length + k] != name[k]) {
            return false;
        }
    }
    return true;
}

// Logs the call; returns whether the descriptor names the file whose close
// is to be interrupted.
bool log_call(const char* call, int fd) {
    char path[4096];
    const bool named = path_of(fd, path);
    Line line;
    line.add(call);
    line.add(" ");
    line.add(fd);
    line.add(" ");
    line.add(named ? path : "-");
    line.add("\n");
    const int saved = errno;
    syscall(SYS_write, last_standard_fd, line.text, line.length);
    errno = saved;
    const char* interrupted = getenv("GEN4_INTERRUPTED_CLOSE");
    return named && interrupted != nullptr &&
           ((interrupted[0] == '*' && interrupted[1] == '\0') || ends_with_name(path, interrupted));
}

}  // namespace

// The bytes a write may take, from GEN4_SHORT_WRITES; 0 for no limit.
std::size_t write_limit() {
    const char* limit = getenv("GEN4_SHORT_WRITES");
    std::size_t bytes = 0;
    for (; limit != nullptr && *limit >= '0' && *limit <= '9'; ++limit) {
        bytes = bytes * 10 + static_cast<std::size_t>(*limit - '0');
    }
    return bytes;
}

extern "C" ssize_t write(int fd, const void* bytes, std::size_t count) {
    if (fd > last_standard_fd) {
        log_call("write", fd);
        const std::size_t limit = write_limit();
        if (limit != 0 && count > limit) {
            count = limit;
        }
    }
    return static_cast<ssize_t>(syscall(SYS_write, fd, bytes, count));
}

extern "C" int close(int fd) {
    const bool interrupt = fd > last_standard_fd && log_call("close", fd);
    const auto result = static_cast<int>(syscall(SYS_close, fd));
    if (interrupt && result == 0) {
        errno = EINTR;
        return -1;
    }
    return result;
}
