/*
 * Repeats the system call from where the last one stopped: of 10 bytes, a first call taking 4
 * leaves 6 to send from offset 4.
 */
#include "platform/posix/write_all.h"

#include <unistd.h>
#include <cerrno>

namespace platform::posix {

void write_all(int fd, const void* data, std::size_t size, std::size_t& done, int& err) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    do {
        const ssize_t put = ::write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // Zero stops the loop too, since done would not advance.
        if (put <= 0) {
            if (put < 0) {
                err = errno;
            }
            return;
        }
        done += static_cast<std::size_t>(put);
    } while (done < size);
}

}  // namespace platform::posix
