#include "platform/windows/error_numbers.h"

#include "platform/host/refused_transfers.h"
#include "platform/host/vector_table.h"
#include "platform/windows/win32.h"

namespace platform::windows {

using namespace runtime::codes;
using namespace runtime::device_errors;

uint16_t error_number(Service service, uint32_t code) {
    // File not found, path not found, too many open files, access denied
    // and invalid handle are the run-time's own numbers.
    if (code >= ERROR_FILE_NOT_FOUND && code <= ERROR_INVALID_HANDLE) {
        return static_cast<uint16_t>(code);
    }
    // Win32 numbers the device errors from write-protected (19) to general
    // failure (31) in the device's own order.
    if (code >= ERROR_WRITE_PROTECT && code <= ERROR_GEN_FAILURE) {
        return host::raise_critical_error(service, static_cast<uint8_t>(code - ERROR_WRITE_PROTECT));
    }
    switch (service) {
        case Service::create:
        case Service::open:
            return access_denied;
        case Service::write:
            if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL) {
                return host::refused_transfer(service, host::Refusal::no_room);
            }
            if (code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA) {
                return host::refused_transfer(service, host::Refusal::reader_gone);
            }
            return host::raise_critical_error(service, general_failure);
        default:
            return host::raise_critical_error(service, general_failure);
    }
}

}  // namespace platform::windows
