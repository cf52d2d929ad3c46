// The process around the run-time under DOS.
#include "platform/dos/int21.h"
#include "platform/dos/start.h"
#include "platform/platform.h"

namespace platform {

namespace {
constexpr uint32_t direct_console_io = 0x0600;
constexpr uint32_t exit_with_code = 0x4C00;
}  // namespace

// Function 06h, once per character, which it takes in DL. It checks for no
// break and asks for no retry; there is nothing to fail. (DL = FFh would
// read a key instead; the report holds no such character.)
void console_write(base::Span<const char> text) {
    for (const char ch : text) {
        dos::Registers r{direct_console_io, 0, 0, static_cast<uint8_t>(ch)};
        (void)dos::int21(r);
    }
}

void exit_process(uint8_t status) {
    dos::Registers r{exit_with_code | status, 0, 0, 0};
    (void)dos::int21(r);
    __builtin_unreachable();
}

uint16_t entry_prefix_segment() {
    return gen4_dos_prefix_segment;
}

// DOS needs nothing before the first file service.
void prepare_process() {}

}  // namespace platform
