// A program on the run-time that raises the overlay interrupt, INT 3Fh,
// from a routine it called far: the trap must end it with run-time error
// 208 at the return address of the call that raised it, which the label
// overlay_call_return marks for the test.
#include "runtime/frame/frame.h"

using namespace runtime;

int main() {
    start_up();
    // callw: GCC's 16-bit code makes 32-bit calls; a far call here pushes
    // CS and a 16-bit IP, as a program calling an overlay would.
    asm volatile(
        "pushw %%cs\n\t"
        "callw overlay_stub\n\t"
        ".globl overlay_call_return\n"
        "overlay_call_return:\n\t"
        "jmp 1f\n"
        "overlay_stub:\n\t"
        "int $0x3F\n"
        "1:" ::
            : "memory");
    halt(1);
}
