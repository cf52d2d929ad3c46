// The vectors on a POSIX host.
#include "runtime/platform/vectors.h"

#include "runtime/platform/posix/interrupted_calls.h"

#include <cstring>

namespace platform {

namespace {

// What a vector holds on this host.
struct Slot {
    void* handler;
};
static_assert(sizeof(Slot) <= vector_storage_bytes);

Slot slots[256];

}  // namespace

void get_vector(std::uint8_t number, Vector& into) {
    std::memset(into.storage, 0, sizeof into.storage);
    std::memcpy(into.storage, &slots[number], sizeof(Slot));
}

void set_vector(std::uint8_t number, const Vector& from) {
    std::memcpy(&slots[number], from.storage, sizeof(Slot));
}

void set_division_trap_handler(TrapHandler handler) {
    slots[division_trap_vector].handler = reinterpret_cast<void*>(handler);
}

void set_break_handler(BreakHandler handler) { slots[break_vector].handler = reinterpret_cast<void*>(handler); }

void set_device_error_handler(DeviceErrorHandler handler) {
    slots[device_error_vector].handler = reinterpret_cast<void*>(handler);
}

void set_overlay_trap_handler(TrapHandler handler) {
    slots[overlay_trap_vector].handler = reinterpret_cast<void*>(handler);
}

std::uint16_t device_error(Service service, std::uint8_t device_error) {
    auto* const handler = reinterpret_cast<DeviceErrorHandler>(slots[device_error_vector].handler);
    return handler != nullptr ? handler(service, device_error) : unhandled_device_error;
}

void posix::act_on_pending_break() {}

}  // namespace platform
