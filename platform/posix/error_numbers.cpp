#include "platform/posix/error_numbers.h"

#include "platform/host/refused_transfers.h"
#include "platform/host/vector_table.h"

#include <errno.h>

namespace platform::posix {

using namespace runtime::codes;
using namespace runtime::device_errors;

namespace {

// Errors of the device itself, whatever the service; -1 when `err` is none.
int device_error_number(int err) {
    switch (err) {
        case EROFS:
            return write_protected;
        case ENXIO:
        case ENODEV:
#ifdef ENOMEDIUM
        case ENOMEDIUM:
#endif
            return drive_not_ready;
        case EIO:
            return general_failure;
        default:
            return -1;
    }
}

uint16_t create_or_open_error(Service service, int err) {
    switch (err) {
        case ENOENT:
            return service == Service::open ? file_not_found : path_not_found;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return path_not_found;
        case EMFILE:
        case ENFILE:
            return too_many_open_files;
        default:
            return access_denied;
    }
}

uint16_t transfer_error(Service service, int err) {
    switch (err) {
        case EBADF:
            return invalid_handle;
        case EACCES:
        case EPERM:
            return service == Service::close ? host::raise_critical_error(service, general_failure)
                                             : access_denied;
        case ENOSPC:
        case EFBIG:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return host::refused_transfer(service, host::Refusal::no_room);
        case EPIPE:
            return host::refused_transfer(service, host::Refusal::reader_gone);
        default:
            return host::raise_critical_error(service, general_failure);
    }
}

}  // namespace

uint16_t error_number(Service service, int err) {
    const int device = device_error_number(err);
    if (device >= 0) {
        return host::raise_critical_error(service, static_cast<uint8_t>(device));
    }
    switch (service) {
        case Service::create:
        case Service::open:
            return create_or_open_error(service, err);
        default:
            return transfer_error(service, err);
    }
}

}  // namespace platform::posix
