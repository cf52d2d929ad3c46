// A program on the run-time whose own calls of function 06h (below 39h)
// and of function 39h meet a device error, delivered by the test's
// injector while the run-time's handler is in place. It prints what each
// call came back with, "06: CF=1 AX=FFFF" and "39: CF=1 AX=00A2" (150 +
// 12) when the handler gives each its rule, and ends with status 0.
#include "platform/dos/int21.h"
#include "platform/platform.h"
#include "runtime/frame/frame.h"

#include <array>
#include <cstddef>
#include <cstdint>

using namespace runtime;

namespace {

constexpr char directory[] = "T39";

char hex_digit(std::uint32_t value) {
    return "0123456789ABCDEF"[value & 0xFU];
}

// "fn: CF=c AX=hhhh" and CR LF.
void show(const char* function, bool carry, std::uint16_t ax) {
    constexpr char form[] = "fn: CF=c AX=hhhh\r\n";
    std::array<char, sizeof form - 1> line{};
    for (std::size_t k = 0; k < line.size(); ++k) {
        line[k] = form[k];
    }
    line[0] = function[0];
    line[1] = function[1];
    line[7] = carry ? '1' : '0';
    for (std::size_t k = 0; k < 4; ++k) {
        line[12 + k] = hex_digit(std::uint32_t{ax} >> (12U - 4U * k));
    }
    platform::console_write(line);
}

}  // namespace

int main() {
    start_up();
    platform::dos::Registers console{0x0600, 0, 0, 'x'};
    const bool console_failed = platform::dos::int21(console);
    platform::dos::Registers make_directory{0x3900, 0, 0, platform::dos::near_address(directory)};
    const bool make_directory_failed = platform::dos::int21(make_directory);
    show("06", console_failed, platform::dos::low_word(console.eax));
    show("39", make_directory_failed, platform::dos::low_word(make_directory.eax));
    halt(0);
}
