// The file services on a Windows host: Win32 handles, no C run-time and no
// text-mode translation; every byte goes to WriteFile as it is.
#include "platform/platform.h"
#include "platform/windows/console_break.h"
#include "platform/windows/error_numbers.h"
#include "platform/windows/handle_table.h"
#include "platform/windows/win32.h"

namespace platform {

namespace {

// The outcome of a CreateFileA. A break that arrived during the call is
// taken once the file the call made is closed again, so that no file the
// run-time never saw stays open.
Outcome opened(Service service, HANDLE host) {
    if (host == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        windows::act_on_pending_break();
        return {windows::error_number(service, code), 0};
    }
    const Outcome adopted = windows::adopt(host);
    if (adopted.error == 0 && windows::break_waiting()) {
        CloseHandle(windows::release(adopted.value));
        windows::act_on_pending_break();
    }
    return adopted;
}

}  // namespace

Outcome create(const char* name) {
    windows::act_on_pending_break();
    return opened(Service::create, CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
}

Outcome open_read(const char* name) {
    windows::act_on_pending_break();
    return opened(Service::open, CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::uint16_t close(Handle handle) {
    windows::act_on_pending_break();
    // A standard handle is closed as any other when asked; the run-time
    // never asks.
    const HANDLE host =
        handle < windows::first_file_handle ? windows::host_handle(handle) : windows::release(handle);
    if (host == INVALID_HANDLE_VALUE) {
        return runtime::codes::invalid_handle;
    }
    return CloseHandle(host) != FALSE ? 0 : windows::error_number(Service::close, GetLastError());
}

Outcome read(Handle handle, std::span<std::uint8_t> into) {
    windows::act_on_pending_break();
    const HANDLE host = windows::host_handle(handle);
    if (host == INVALID_HANDLE_VALUE) {
        return {runtime::codes::invalid_handle, 0};
    }
    DWORD got = 0;
    const BOOL ok = ReadFile(host, into.data(), static_cast<DWORD>(into.size()), &got, nullptr);
    const DWORD code = ok != FALSE ? ERROR_SUCCESS : GetLastError();
    windows::act_on_pending_break();
    // A pipe whose writer has gone has reached its end.
    if (ok == FALSE && code != ERROR_BROKEN_PIPE && code != ERROR_HANDLE_EOF) {
        return {windows::error_number(Service::read, code), 0};
    }
    return {0, static_cast<std::uint16_t>(got)};
}

// The bytes handed to a write are written before a break is taken: they
// were given to the stream before it. Only a write that cannot finish is
// interrupted (see console_break.h), and then it keeps what the system took.
Outcome write(Handle handle, std::span<const std::uint8_t> bytes) {
    const HANDLE host = windows::host_handle(handle);
    if (host == INVALID_HANDLE_VALUE) {
        windows::act_on_pending_break();
        return {runtime::codes::invalid_handle, 0};
    }
    std::size_t done = 0;
    std::uint16_t error = 0;
    windows::begin_write();
    // Nothing is written for no bytes: on a pipe an empty write is a
    // message of its own.
    while (done < bytes.size()) {
        DWORD put = 0;
        const BOOL ok =
            WriteFile(host, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &put, nullptr);
        done += put;
        if (ok != FALSE) {
            if (put == 0) {
                break;
            }
            continue;
        }
        const DWORD code = GetLastError();
        if (code == ERROR_OPERATION_ABORTED) {
            if (windows::break_waiting()) {
                break;
            }
            continue;  // interrupted for a break already taken: the write goes on
        }
        error = windows::error_number(Service::write, code);
        break;
    }
    windows::end_write();
    windows::act_on_pending_break();
    if (error != 0) {
        return {error, 0};
    }
    return {0, static_cast<std::uint16_t>(done)};
}

Outcome device_info(Handle handle) {
    windows::act_on_pending_break();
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
    return {0, type == FILE_TYPE_CHAR ? char_device_bit : std::uint16_t{0}};
}

bool is_standard_handle(Handle handle) {
    return handle < windows::first_file_handle;
}

}  // namespace platform
