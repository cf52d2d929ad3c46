// The process around the run-time on a POSIX host.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include "platform/platform.h"
#include "platform/posix/write_all.h"

namespace platform {

// One call for the whole line, so that the reports of programs sharing one
// pipe do not mix; the rest of a line the system took only in part follows.
// A break during the write interrupts it (EINTR) and write_all makes it
// again: the break waits for the next file service.
void console_write(base::Span<const char> text) {
    size_t done = 0;
    int err = 0;
    posix::write_all(STDOUT_FILENO, text.data(), text.size(), done, err);
}

void exit_process(uint8_t status) {
    _exit(status);
}

namespace {

// A standard handle the process was started without gets the null device,
// so that no file the run-time opens can take its number.
void fill_closed_standard_handles() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int null_fd = openat(AT_FDCWD, "/dev/null", O_RDWR | O_NOCTTY);
            if (null_fd > STDERR_FILENO) {
                ::close(null_fd);
            }
        }
    }
}

}  // namespace

void prepare_process() {
    fill_closed_standard_handles();
    // A file-size limit makes a write come back short, as a full disk
    // does, and a report into a closed pipe still leaves the exit status.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
    sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace platform
