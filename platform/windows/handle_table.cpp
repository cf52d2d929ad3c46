#include "platform/windows/handle_table.h"

#include "base/array.h"
#include "platform/windows/error_numbers.h"

namespace platform::windows {

namespace {

// A free slot holds a null handle: zeroed storage is an empty table.
base::Array<HANDLE, file_handle_capacity> files;

constexpr base::Array<DWORD, first_file_handle> standard_ids{STD_INPUT_HANDLE, STD_OUTPUT_HANDLE,
                                                             STD_ERROR_HANDLE};

// The slot of a file's number, or null for any other number.
HANDLE* slot(Handle handle) {
    if (handle < first_file_handle ||
        static_cast<size_t>(handle - first_file_handle) >= file_handle_capacity) {
        return nullptr;
    }
    HANDLE* const at = &files[handle - first_file_handle];
    return *at != nullptr ? at : nullptr;
}

}  // namespace

HANDLE host_handle(Handle handle) {
    if (handle < first_file_handle) {
        const HANDLE standard = GetStdHandle(standard_ids[handle]);
        return standard != nullptr ? standard : INVALID_HANDLE_VALUE;
    }
    HANDLE* const at = slot(handle);
    return at != nullptr ? *at : INVALID_HANDLE_VALUE;
}

Outcome adopt(HANDLE host) {
    for (size_t k = 0; k < files.size(); ++k) {
        if (files[k] == nullptr) {
            files[k] = host;
            return {0, static_cast<Handle>(first_file_handle + k)};
        }
    }
    CloseHandle(host);
    return {runtime::codes::too_many_open_files, 0};
}

HANDLE release(Handle handle) {
    HANDLE* const at = slot(handle);
    if (at == nullptr) {
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE host = *at;
    *at = nullptr;
    return host;
}

}  // namespace platform::windows
