// The process around the run-time on a POSIX host.
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include "runtime/platform/platform.h"

namespace platform {

void console_out(char ch) {
    while (::write(STDOUT_FILENO, &ch, 1) < 0 && errno == EINTR) {
    }
}

void terminate(std::uint8_t status) {
    _exit(status);
}

// A flat address space has no prefix below the image; the image's first
// paragraph is paragraph 16.
std::uint16_t prefix_segment() {
    return 0;
}

void prepare_process() {
    // A file-size limit makes a write come back short, as a full disk
    // does, and a report into a closed pipe still leaves the exit status.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
    sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace platform
