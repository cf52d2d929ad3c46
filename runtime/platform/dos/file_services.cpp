// The file services under DOS: each is one INT 21h call, and DOS's own
// error numbers are the run-time's.
#include "runtime/platform/dos/int21.h"
#include "runtime/platform/platform.h"

namespace platform {

namespace {

constexpr std::uint32_t function(Service service) {
    return static_cast<std::uint32_t>(service) << 8;
}

Outcome outcome_of(const dos::Registers& r, bool carry) {
    if (carry) {
        return {dos::low_word(r.eax), 0};
    }
    return {0, dos::low_word(r.eax)};
}

// Handles 0 to 4: input, output, error, auxiliary and printer.
constexpr Handle last_standard_handle = 4;

}  // namespace

// 3Ch with attribute 0: a plain file, created or truncated.
Outcome create(const char* name) {
    dos::Registers r{function(Service::create), 0, 0, dos::near_address(name)};
    const bool carry = dos::int21(r);
    return outcome_of(r, carry);
}

// 3Dh with access 0: reading.
Outcome open_read(const char* name) {
    dos::Registers r{function(Service::open), 0, 0, dos::near_address(name)};
    const bool carry = dos::int21(r);
    return outcome_of(r, carry);
}

std::uint16_t close(Handle handle) {
    dos::Registers r{function(Service::close), handle, 0, 0};
    const bool carry = dos::int21(r);
    return carry ? dos::low_word(r.eax) : 0;
}

Outcome read(Handle handle, std::span<std::uint8_t> into) {
    dos::Registers r{function(Service::read), handle, static_cast<std::uint32_t>(into.size()),
                     dos::near_address(into.data())};
    const bool carry = dos::int21(r);
    return outcome_of(r, carry);
}

// A count of 0 is a real call: DOS then sets the file's length to where it
// stands, which for the stream is its end.
Outcome write(Handle handle, std::span<const std::uint8_t> bytes) {
    dos::Registers r{function(Service::write), handle, static_cast<std::uint32_t>(bytes.size()),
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
