#include "platform/posix/write_all.h"

#include <unistd.h>
#include <cerrno>

namespace platform::posix {

int write_all(int fd, const void* data, std::size_t size, std::size_t& done) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    do {
        const ssize_t put = ::write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return put < 0 ? errno : 0;
        }
        done += static_cast<std::size_t>(put);
    } while (done < size);
    return 0;
}

}  // namespace platform::posix
