#include "runtime/traps.h"

namespace {
// The handle services start at 39h; an older service that meets a device
// error fails with 0xFFFF instead of a code.
constexpr auto first_handle_service = std::uint8_t{0x39};
constexpr std::uint16_t device_error_base = 150;
}  // namespace

// The service that met the device error fails at once: no prompt, no retry.
std::uint16_t critical_error_handler(platform::Service service, std::uint8_t device_error) {
    if (static_cast<std::uint8_t>(service) < first_handle_service) {
        return 0xFFFF;
    }
    return static_cast<std::uint16_t>(device_error_base + (device_error & 0x1FU));
}
