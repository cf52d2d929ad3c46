// The backend's handle table built into the tests with a marked word right
// behind it, in place of the library's copy (the linker takes no archive
// member whose symbols are all defined already). A read one past the
// table's end then finds the mark, where behind the library's copy it
// would most often find zeroes and pass unseen. The file is compiled
// without reordering, so that the mark follows the table.
#include "guarded_handle_table.h"

#include "platform/windows/handle_table.cpp"

namespace {

HANDLE guard;

}  // namespace

HANDLE guarded_handle_table::guard_mark() {
    return reinterpret_cast<HANDLE>(uintptr_t{0x6E7D6E7D});
}

bool guarded_handle_table::guard_follows_table() {
    // As numbers: the compiler takes two objects' addresses to differ.
    return reinterpret_cast<uintptr_t>(&guard) == reinterpret_cast<uintptr_t>(platform::windows::files.end());
}

void guarded_handle_table::set_guard() {
    guard = guard_mark();
}

bool guarded_handle_table::guard_intact() {
    return guard == guard_mark();
}
