// The process around the run-time on a Windows host.
#include "platform/host/backend.h"
#include "platform/platform.h"
#include "platform/windows/handle_table.h"
#include "platform/windows/win32.h"
#include "platform/windows/write_all.h"

namespace platform {

// One call for the whole line, as on POSIX (platform/posix/process.cpp).
// The breaks go first: until its break is delivered, a control thread
// cancels the main thread's calls every few milliseconds
// (console_break.h), and write_all gives up a cancelled write while a
// break is pending, so the report would be cut short. On POSIX a break
// interrupts the write once at most and write_all makes it again.
void console_write(base::Span<const char> text) {
    host_backend::deliver_breaks();
    const HANDLE out = windows::host_handle(1);
    if (out == INVALID_HANDLE_VALUE) {
        return;
    }
    size_t done = 0;
    windows::write_all(out, text.data(), text.size(), done);
}

void exit_process(uint8_t status) {
    ExitProcess(status);
}

void prepare_process() {
    // No dialog box, ever: a device that is not ready, a file the system
    // cannot find and a fault all come back to the program, which reports
    // them itself.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
}

}  // namespace platform
