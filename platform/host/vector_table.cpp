#include "platform/host/vector_table.h"
#include "base/array.h"

namespace platform {

namespace {

// The vectors no host event plays; zero until something is put there.
base::Array<FarPointer, 256> table;

DeviceErrorHandler device_error_entry;

constexpr FarPointer runtime_entry(uint8_t number) {
    return {number, host::runtime_entry_segment};
}

}  // namespace

FarPointer get_vector(uint8_t number) {
    return host::plays(number) ? host::save_played(number) : table[number];
}

void set_vector(uint8_t number, FarPointer to) {
    if (number == break_vector) {
        // A break recorded but not yet handed over goes to the run-time's
        // handler while it is still the one in place.
        host::hand_over_breaks();
    }
    if (host::plays(number)) {
        host::restore_played(number, to);
    } else {
        table[number] = to;
    }
}

void set_device_error_handler(DeviceErrorHandler handler) {
    device_error_entry = handler;
    table[device_error_vector] = runtime_entry(device_error_vector);
}

void set_overlay_trap_handler(TrapHandler /*handler*/) {
    // Nothing on a host raises it (the programs have no overlays), so no
    // entry calls the handler; the vector only shows it in place.
    table[overlay_trap_vector] = runtime_entry(overlay_trap_vector);
}

uint16_t device_error(Service service, uint8_t device_error) {
    if (table[device_error_vector] != runtime_entry(device_error_vector) || device_error_entry == nullptr) {
        return runtime::codes::unhandled_device_error;
    }
    return device_error_entry(service, device_error);
}

}  // namespace platform
