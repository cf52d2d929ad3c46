// The file services on a Windows host: Win32 handles, no C run-time and no
// text-mode translation; every byte goes to WriteFile as it is.
#include "platform/host/backend.h"
#include "platform/platform.h"
#include "platform/windows/console_break.h"
#include "platform/windows/error_numbers.h"
#include "platform/windows/handle_table.h"
#include "platform/windows/win32.h"
#include "platform/windows/write_all.h"

namespace platform {

namespace {

// The outcome of a CreateFileA. A break that arrived during the call is
// taken once the file the call made is closed again, so that no file the
// run-time never saw stays open.
Outcome opened(Service service, HANDLE host) {
    if (host == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        host_backend::deliver_breaks();
        return {windows::error_number(service, code), 0};
    }
    const Outcome adopted = windows::adopt(host);
    if (adopted.error == 0 && windows::break_pending()) {
        CloseHandle(windows::release(adopted.value));
        host_backend::deliver_breaks();
    }
    return adopted;
}

}  // namespace

Outcome create(const char* name) {
    host_backend::deliver_breaks();
    return opened(Service::create, CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
}

Outcome open_read(const char* name) {
    host_backend::deliver_breaks();
    return opened(Service::open, CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
}

uint16_t close(Handle handle) {
    host_backend::deliver_breaks();
    // A standard handle is closed as any other when asked; the run-time
    // never asks.
    const HANDLE host =
        handle < windows::first_file_handle ? windows::host_handle(handle) : windows::release(handle);
    if (host == INVALID_HANDLE_VALUE) {
        return runtime::codes::invalid_handle;
    }
    return CloseHandle(host) != FALSE ? 0 : windows::error_number(Service::close, GetLastError());
}

Outcome read(Handle handle, base::Span<uint8_t> into) {
    host_backend::deliver_breaks();
    const HANDLE host = windows::host_handle(handle);
    if (host == INVALID_HANDLE_VALUE) {
        return {runtime::codes::invalid_handle, 0};
    }
    DWORD got = 0;
    const BOOL ok = ReadFile(host, into.data(), static_cast<DWORD>(into.size()), &got, nullptr);
    const DWORD code = ok != FALSE ? ERROR_SUCCESS : GetLastError();
    host_backend::deliver_breaks();
    // A pipe whose writer has gone has reached its end.
    if (ok == FALSE && code != ERROR_BROKEN_PIPE && code != ERROR_HANDLE_EOF) {
        return {windows::error_number(Service::read, code), 0};
    }
    return {0, static_cast<uint16_t>(got)};
}

// The bytes handed to a write are written before a break is taken: they
// were given to the stream before it. Only a write that cannot finish is
// interrupted (see console_break.h), and then it keeps what the system took.
Outcome write(Handle handle, base::Span<const uint8_t> bytes) {
    const HANDLE host = windows::host_handle(handle);
    if (host == INVALID_HANDLE_VALUE) {
        host_backend::deliver_breaks();
        return {runtime::codes::invalid_handle, 0};
    }
    size_t done = 0;
    windows::begin_write();
    const DWORD code = windows::write_all(host, bytes.data(), bytes.size(), done);
    windows::end_write();
    host_backend::deliver_breaks();
    if (code != ERROR_SUCCESS) {
        return {windows::error_number(Service::write, code), 0};
    }
    return {0, static_cast<uint16_t>(done)};
}

Outcome device_info(Handle handle) {
    host_backend::deliver_breaks();
    const HANDLE host = windows::host_handle(handle);
    if (host == INVALID_HANDLE_VALUE) {
        return {runtime::codes::invalid_handle, 0};
    }
    SetLastError(ERROR_SUCCESS);
    const DWORD type = GetFileType(host);
    if (type == FILE_TYPE_UNKNOWN) {
        const DWORD code = GetLastError();
        if (code != ERROR_SUCCESS) {
            return {windows::error_number(Service::device_info, code), 0};
        }
    }
    return {0, type == FILE_TYPE_CHAR ? char_device_bit : uint16_t{0}};
}

bool is_standard_handle(Handle handle) {
    return handle < windows::first_file_handle;
}

}  // namespace platform
