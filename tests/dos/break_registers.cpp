// A program on the run-time whose write (function 40h, to a handle that is
// never open) meets a keyboard break, delivered by the test's injector,
// while a break handler of its own is in the backend's stub: one that
// lets the break wait, as the run-time's does during a write, after
// using EAX, ECX and EDX to the full, as any compiled handler may. The
// stub must give DOS back every register, the caller's DS and ES too,
// and run the handler with the program's own segments; DOS then carries
// on with the write. The program prints the carry and every register as
// the call left them (registers_at_call.h): CF=1, EAX=1A2B0006 (invalid
// handle) and every other register as loaded; then "breaks=1", the
// breaks its handler counted in the program's own storage; status 0.
#include "platform/vectors.h"
#include "registers_at_call.h"
#include "runtime/frame/frame.h"

#include <array>
#include <cstdint>

namespace {

std::uint8_t breaks;

void let_the_break_wait() {
    ++breaks;
    asm volatile(
        "movl $0xDEAD0001, %%eax\n\t"
        "movl $0xDEAD0002, %%ecx\n\t"
        "movl $0xDEAD0003, %%edx" ::
            : "eax", "ecx", "edx");
}

}  // namespace

int main() {
    runtime::start_up();
    platform::set_break_handler(let_the_break_wait);
    registers_at_call::call_with_every_register_set(0x40);
    registers_at_call::print_seen();
    std::array<char, 10> line{'b', 'r', 'e', 'a', 'k', 's', '=', static_cast<char>('0' + breaks), '\r', '\n'};
    platform::console_write(line);
    runtime::halt(0);
}
