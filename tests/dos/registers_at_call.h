// A call of INT 21h with a value of its own in every register, and the
// registers as the call left them, printed one per line. The tests of the
// run-time's stubs use it: what DOS and the stub give back is
// what the program sees, the upper halves of the 32-bit registers too.
//
// At the call: EAX = 1A2Bnn00 (nn the function), EBX = 2B3C4D5E,
// ECX = 3C4D5E6F, EDX = 4D5E6F70, ESI = 5E6F7081, EDI = 6F708192,
// EBP = 708192A3, DS = 1357, ES = 2468. DS and ES are not the program's
// segment, which the stubs themselves run with: only a stub that gives
// them back leaves these. Nothing uses them while they are loaded.
#pragma once

#include "platform/platform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace registers_at_call {

using namespace std::string_view_literals;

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

inline Seen seen;
// EAX at the call, read through CS once DS is no longer the program's.
inline std::uint32_t eax_at_call;

// Makes the call of `function` and keeps what came back in `seen`. Every
// register is the compiler's again at the end.
inline void call_with_every_register_set(std::uint8_t function) {
    eax_at_call = 0x1A2B0000U | (std::uint32_t{function} << 8);
    asm volatile(
        "pushal\n\t"
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movw %%sp, 38(%%di)\n\t"
        "movw $0x1357, %%ax\n\t"
        "movw %%ax, %%ds\n\t"
        "movw $0x2468, %%ax\n\t"
        "movw %%ax, %%es\n\t"
        "movl %%cs:%1, %%eax\n\t"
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
        "popal" ::"D"(&seen),
        "m"(eax_at_call)
        : "memory", "cc");
}

// Prints the carry, every register and SP's distance from the call's, one
// per line: "CF=c", "EAX=hhhhhhhh" ... "ES=hhhh", "SP+hhhh".
inline void print_seen() {
    std::array<char, 160> text{};
    std::size_t length = 0;
    const auto put_line = [&](std::string_view name, std::uint32_t value, std::size_t digits) {
        for (const char c : name) {
            text[length++] = c;
        }
        for (std::size_t k = digits; k-- > 0;) {
            text[length++] = "0123456789ABCDEF"[(value >> (4U * k)) & 0xFU];
        }
        text[length++] = '\r';
        text[length++] = '\n';
    };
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
}

}  // namespace registers_at_call
