// The process around the run-time on a Windows host.
#include "platform/host/backend.h"
#include "platform/platform.h"
#include "platform/windows/handle_table.h"
#include "platform/windows/win32.h"
#include "platform/windows/write_all.h"

namespace platform {

// One call for the whole line, so that the reports of programs sharing one
// pipe do not mix; the rest of a line the system took only in part follows.
void console_write(base::Span<const char> text) {
    host_backend::deliver_breaks();
    const HANDLE out = windows::host_handle(1);
    if (out == INVALID_HANDLE_VALUE) {
        return;
    }
    size_t done = 0;
    windows::write_all(out, text.data(), text.size(), done);
}

void terminate(uint8_t status) {
    ExitProcess(status);
}

// A flat address space has no prefix below the image; the image's first
// paragraph is paragraph 16.
uint16_t entry_prefix_segment() {
    return 0;
}

void prepare_process() {
    // No dialog box, ever: a device that is not ready, a file the system
    // cannot find and a fault all come back to the program, which reports
    // them itself.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
}

}  // namespace platform
