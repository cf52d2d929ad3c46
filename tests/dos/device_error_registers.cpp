// A program on the run-time whose close (function 3Eh) of a handle that
// is never open meets a device error, delivered by the test's injector
// while the run-time's handler is in place. Every register holds a value
// of its own at the call; the program prints the carry and every register
// as the call left them, one per line, and ends with status 0:
//
//   CF=1, EAX=1A2B00A2 (the upper half kept, AX 150 + 12), EBX=2B3C4D5E,
//   ECX=3C4D5E6F, EDX=4D5E6F70, ESI=5E6F7081, EDI=6F708192, EBP=708192A3,
//   DS=1357, ES=2468 and SP+0000 (SP as at the call)
//
// DS and ES are not the program's segment, which the handler itself runs
// with: only a handler that gives them back leaves these. Nothing uses
// them while they are loaded.
#include "runtime/frame/frame.h"
#include "runtime/platform/platform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

using namespace runtime;
using namespace std::string_view_literals;

namespace {

// The registers as the call left them, in the order the code below pushes
// them, and SP at the call.
struct Seen {
    std::uint16_t es;
    std::uint16_t ds;
    std::uint32_t edi;
    std::uint32_t esi;
    std::uint32_t ebp;
    std::uint32_t esp;  // after the flags were pushed
    std::uint32_t ebx;
    std::uint32_t edx;
    std::uint32_t ecx;
    std::uint32_t eax;
    std::uint16_t flags;
    std::uint16_t sp_at_call;
};
static_assert(sizeof(Seen) == 40);

Seen seen;

// Loads the values, closes handle 4D5Eh, and keeps what came back in
// `seen`. Every register is the compiler's again at the end.
void close_with_every_register_set() {
    asm volatile(
        "pushal\n\t"
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movw %%sp, 38(%%di)\n\t"
        "movw $0x1357, %%ax\n\t"
        "movw %%ax, %%ds\n\t"
        "movw $0x2468, %%ax\n\t"
        "movw %%ax, %%es\n\t"
        "movl $0x1A2B3E00, %%eax\n\t"
        "movl $0x2B3C4D5E, %%ebx\n\t"
        "movl $0x3C4D5E6F, %%ecx\n\t"
        "movl $0x4D5E6F70, %%edx\n\t"
        "movl $0x5E6F7081, %%esi\n\t"
        "movl $0x6F708192, %%edi\n\t"
        "movl $0x708192A3, %%ebp\n\t"
        "int $0x21\n\t"
        "pushfw\n\t"
        "pushal\n\t"
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        // 38 bytes pushed since the call; beneath them ES, DS and the
        // EDI that holds the address of `seen`. SS is the program's.
        "movw %%sp, %%bp\n\t"
        "movw 42(%%bp), %%di\n\t"
        "movw %%ss, %%ax\n\t"
        "movw %%ax, %%ds\n\t"
        "movw %%ax, %%es\n\t"
        "movw %%sp, %%si\n\t"
        "movw $38, %%cx\n\t"
        "cld\n\t"
        "rep movsb\n\t"
        "addw $38, %%sp\n\t"
        "popw %%es\n\t"
        "popw %%ds\n\t"
        "popal" ::"D"(&seen)
        : "memory", "cc");
}

std::array<char, 160> text{};
std::size_t length = 0;

void put(std::string_view part) {
    for (const char c : part) {
        text[length++] = c;
    }
}

// "name=" and the value's low `digits` hexadecimal digits, CR LF.
void put_line(std::string_view name, std::uint32_t value, std::size_t digits) {
    put(name);
    for (std::size_t k = digits; k-- > 0;) {
        text[length++] = "0123456789ABCDEF"[(value >> (4U * k)) & 0xFU];
    }
    put("\r\n"sv);
}

}  // namespace

int main() {
    start_up();
    close_with_every_register_set();
    put_line("CF="sv, seen.flags & 1U, 1);
    put_line("EAX="sv, seen.eax, 8);
    put_line("EBX="sv, seen.ebx, 8);
    put_line("ECX="sv, seen.ecx, 8);
    put_line("EDX="sv, seen.edx, 8);
    put_line("ESI="sv, seen.esi, 8);
    put_line("EDI="sv, seen.edi, 8);
    put_line("EBP="sv, seen.ebp, 8);
    put_line("DS="sv, seen.ds, 4);
    put_line("ES="sv, seen.es, 4);
    // The flags were pushed first: SP at the call is 2 above.
    put_line("SP+"sv, (seen.esp + 2U - seen.sp_at_call) & 0xFFFFU, 4);
    platform::console_write(std::span<const char>(text.data(), length));
    halt(0);
}
