/*
 * Loops over the system's write, resuming from the caller's count, until the buffer is taken or a
 * call ends it.
 */
#include "platform/posix/write_all.h"

#include <errno.h>
#include <unistd.h>

namespace platform::posix {

void write_all(int fd, const void* data, size_t size, size_t& done, int& err) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    do {
        // Nothing here resets done, so callers pass 0; after 4 of 10 bytes, this offers 6 from
        // offset 4.
        const ssize_t put = ::write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            if (put < 0) {
                err = errno;
            }
            return;
        }
        done += static_cast<size_t>(put);
    } while (done < size);
}

}  // namespace platform::posix
