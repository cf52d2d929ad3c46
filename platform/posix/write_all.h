// The one write loop of the POSIX backend.
#pragma once

#include <stddef.h>

namespace platform::posix {

// Writes `size` bytes to `fd`: the rest after a partial write, the same
// again after EINTR. No bytes are one call too: on a device the empty
// flush of a close is a write of its own. `done` counts the bytes
// written as they go, so that a write a break abandons by a jump still
// shows them. A call that fails stops the loop and sets `err` to its
// errno; a call that takes no bytes stops it and leaves `err` alone.
void write_all(int fd, const void* data, size_t size, size_t& done, int& err);

}  // namespace platform::posix
