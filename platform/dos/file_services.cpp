// The file services under DOS: each is one INT 21h call (an open or create
// first looks at the standard handles, below), and DOS's own error numbers
// are the run-time's.
#include "platform/dos/int21.h"
#include "platform/platform.h"

namespace platform {

namespace {

constexpr uint32_t function(Service service) {
    return static_cast<uint32_t>(service) << 8;
}

Outcome outcome_of(const dos::Registers& r, bool carry) {
    if (carry) {
        return {dos::low_word(r.eax), 0};
    }
    return {0, dos::low_word(r.eax)};
}

// Handles 0 to 4: input, output, error, auxiliary and printer.
constexpr Handle last_standard_handle = 4;

// 3Ch with attribute 0 (a plain file, created or truncated), or 3Dh with
// access 0 (reading).
Outcome open_file(Service service, const char* name) {
    dos::Registers r{function(service), 0, 0, dos::near_address(name)};
    const bool carry = dos::int21(r);
    return outcome_of(r, carry);
}

// DOS gives a new file the lowest free handle, which is a standard one when
// the parent closed it: the file would then never be closed, and the
// report, written to handle 1, would land in it. While a file is opened,
// every standard handle that the device query does not answer as open
// (whatever its error) holds the null device instead; when no stand-in can
// be opened, neither is the file. A handle is a stand-in only when the null
// device came back on its number. Another number above the standard ones is
// closed again at once (the query called an open handle closed); a standard
// one is never closed, as it may be the parent's. Whatever a resident
// program answers, a file that still comes back on a standard handle is
// closed at once and the open fails as if no other handle were free.
Outcome open_off_standard_handles(Service service, const char* name) {
    unsigned stand_ins = 0;  // bit h: handle h holds the null device
    uint16_t error = 0;
    for (Handle handle = 0; handle <= last_standard_handle && error == 0; ++handle) {
        if (device_info(handle).error != 0) {
            // The lowest free handle: this one, if it is free at all.
            const Outcome null_device = open_file(Service::open, "NUL");
            error = null_device.error;
            if (error == 0 && null_device.value == handle) {
                stand_ins |= 1U << handle;
            } else if (error == 0 && !is_standard_handle(null_device.value)) {
                (void)close(null_device.value);
            }
        }
    }
    Outcome opened = error == 0 ? open_file(service, name) : Outcome{error, 0};
    if (opened.error == 0 && is_standard_handle(opened.value)) {
        (void)close(opened.value);
        opened = {runtime::codes::too_many_open_files, 0};
    }
    // The standard handles are closed again, as the parent left them.
    for (Handle handle = 0; handle <= last_standard_handle; ++handle) {
        if ((stand_ins & (1U << handle)) != 0) {
            (void)close(handle);
        }
    }
    return opened;
}

}  // namespace

Outcome create(const char* name) {
    return open_off_standard_handles(Service::create, name);
}

Outcome open_read(const char* name) {
    return open_off_standard_handles(Service::open, name);
}

uint16_t close(Handle handle) {
    dos::Registers r{function(Service::close), handle, 0, 0};
    const bool carry = dos::int21(r);
    return carry ? dos::low_word(r.eax) : 0;
}

Outcome read(Handle handle, base::Span<uint8_t> into) {
    dos::Registers r{function(Service::read), handle, static_cast<uint32_t>(into.size()),
                     dos::near_address(into.data())};
    const bool carry = dos::int21(r);
    return outcome_of(r, carry);
}

// A count of 0 is a real call: DOS then sets the file's length to where it
// stands, which for the stream is its end.
Outcome write(Handle handle, base::Span<const uint8_t> bytes) {
    dos::Registers r{function(Service::write), handle, static_cast<uint32_t>(bytes.size()),
                     dos::near_address(bytes.data())};
    const bool carry = dos::int21(r);
    return outcome_of(r, carry);
}

// 44h, subfunction 00h: the device word comes back in DX.
Outcome device_info(Handle handle) {
    dos::Registers r{function(Service::device_info), handle, 0, 0};
    const bool carry = dos::int21(r);
    if (carry) {
        return {dos::low_word(r.eax), 0};
    }
    return {0, dos::low_word(r.edx)};
}

bool is_standard_handle(Handle handle) {
    return handle <= last_standard_handle;
}

}  // namespace platform
