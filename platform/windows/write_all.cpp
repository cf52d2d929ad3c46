#include "platform/windows/write_all.h"

#include "platform/windows/console_break.h"

namespace platform::windows {

DWORD write_all(HANDLE host, const void* data, size_t size, size_t& done) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (done < size) {
        DWORD put = 0;
        const BOOL ok = WriteFile(host, bytes + done, static_cast<DWORD>(size - done), &put, nullptr);
        done += put;
        if (ok != FALSE) {
            if (put == 0) {
                break;
            }
            continue;
        }
        const DWORD code = GetLastError();
        if (code == ERROR_OPERATION_ABORTED) {
            if (break_pending()) {
                break;
            }
            continue;
        }
        return code;
    }
    return ERROR_SUCCESS;
}

}  // namespace platform::windows
