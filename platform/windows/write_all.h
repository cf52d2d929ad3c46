// The one write loop of the Windows backend.
#pragma once

#include "platform/windows/win32.h"

#include <stddef.h>

namespace platform::windows {

// Writes `size` bytes to `host`, the rest after a partial write; nothing
// for no bytes, since on a pipe an empty write is a message of its own.
// `done` counts the bytes written. A write interrupted for a break not yet
// delivered stops; one interrupted for a break already delivered goes
// on. Returns the Win32 error of the call that failed, or ERROR_SUCCESS
// (also when the system took no bytes at all, or the write was stopped
// for a break).
DWORD write_all(HANDLE host, const void* data, size_t size, size_t& done);

}  // namespace platform::windows
