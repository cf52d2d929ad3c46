// The mark right behind the handle table of the tests
// (guarded_handle_table.cpp).
#pragma once

#include "platform/windows/win32.h"

namespace guarded_handle_table {

// The value the guard holds once set: no handle the system gives.
HANDLE guard_mark();

// Whether the guard is the word right after the table's last entry.
bool guard_follows_table();

void set_guard();
bool guard_intact();

}  // namespace guarded_handle_table
