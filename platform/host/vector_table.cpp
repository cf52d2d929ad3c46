// The platform layer's vector functions for both host backends: a table in
// place of the machine's, with the mapped vectors left to the backend.
#include "platform/host/vector_table.h"

#include "platform/host/backend.h"

#include "base/array.h"

namespace platform {

namespace {

// The vectors no host event stands for; zero until something is put there.
base::Array<FarPointer, 256> table;

CriticalErrorHandler critical_error_handler;

constexpr FarPointer handler_pointer(uint8_t number) {
    return {number, host::handler_segment};
}

}  // namespace

FarPointer get_vector(uint8_t number) {
    return host_backend::is_mapped(number) ? host_backend::save_mapped(number) : table[number];
}

void set_vector(uint8_t number, FarPointer to) {
    if (number == break_vector) {
        // A break recorded but not yet delivered goes to the run-time's
        // handler while it is still the one in place.
        host_backend::deliver_breaks();
    }
    if (host_backend::is_mapped(number)) {
        host_backend::restore_mapped(number, to);
    } else {
        table[number] = to;
    }
}

void set_critical_error_handler(CriticalErrorHandler handler) {
    critical_error_handler = handler;
    table[critical_error_vector] = handler_pointer(critical_error_vector);
}

void set_overlay_trap_handler(TrapHandler /*handler*/) {
    // Nothing on a host raises it (the programs have no overlays), so no
    // host event calls the handler; the vector only shows it in place.
    table[overlay_trap_vector] = handler_pointer(overlay_trap_vector);
}

uint16_t host::raise_critical_error(Service service, uint8_t device_error) {
    if (table[critical_error_vector] != handler_pointer(critical_error_vector) ||
        critical_error_handler == nullptr) {
        return runtime::codes::unhandled_device_error;
    }
    return critical_error_handler(service, device_error);
}

}  // namespace platform
