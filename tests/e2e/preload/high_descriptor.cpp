// Preloaded into a program: every descriptor that fcntl(F_DUPFD) gives
// looks 65536 higher than it is (and is closed at once), as on a host
// whose lowest free descriptor is above 65535, which this one cannot hold.
// The program's probe for the number its file would get then finds one no
// 16-bit handle can name.

// Both names of fcntl are defined here, whichever one the program's build
// calls, so neither may stand for the other.
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Fcntl = int (*)(int, int, ...);

constexpr int shift = 65536;

int forward_fcntl(const char* name, int fd, int cmd, void* argument) {
    const auto system = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, name));
    const int result = system(fd, cmd, argument);
    if (cmd != F_DUPFD || result < 0) {
        return result;
    }
    close(result);
    return result + shift;
}

}  // namespace

#include "fcntl_entries.h"
