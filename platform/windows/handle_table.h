// The run-time's 16-bit handle numbers and the Win32 handles behind them.
//
// 0, 1 and 2 are the process's standard input, output and error, looked up
// on every use and never closed here. A file the run-time creates or opens
// gets a number of its own above them, from a small static table.
#pragma once

#include "platform/platform.h"
#include "platform/windows/win32.h"

#include <stddef.h>

namespace platform::windows {

inline constexpr Handle first_file_handle = 3;
inline constexpr size_t file_handle_capacity = 16;

// The Win32 handle behind a number; INVALID_HANDLE_VALUE when the number
// names nothing (a standard handle the process was started without, too).
HANDLE host_handle(Handle handle);

// Gives an opened Win32 handle a number; when the table is full the handle
// is closed and the outcome is too many open files.
Outcome adopt(HANDLE host);

// Frees a file's number and returns its Win32 handle, or
// INVALID_HANDLE_VALUE when the number names no file.
HANDLE release(Handle handle);

}  // namespace platform::windows
