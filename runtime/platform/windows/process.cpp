// The process around the run-time on a Windows host.
#include "runtime/platform/platform.h"
#include "runtime/platform/windows/console_break.h"
#include "runtime/platform/windows/handle_table.h"
#include "runtime/platform/windows/win32.h"

namespace platform {

void console_out(char ch) {
    windows::act_on_pending_break();
    const HANDLE out = windows::host_handle(1);
    if (out != INVALID_HANDLE_VALUE) {
        DWORD put = 0;
        (void)WriteFile(out, &ch, 1, &put, nullptr);
    }
}

void terminate(std::uint8_t status) {
    ExitProcess(status);
}

// A flat address space has no prefix below the image; the image's first
// paragraph is paragraph 16.
std::uint16_t prefix_segment() {
    return 0;
}

void prepare_process() {
    // No dialog box, ever: a device that is not ready, a file the system
    // cannot find and a fault all come back to the program, which reports
    // them itself.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
}

}  // namespace platform
