// A program on the run-time that divides by zero on a stack of its own
// making, in another segment than the program's: the trap must end it
// with run-time error 200 at the dividing instruction, which the label
// foreign_stack_division marks for the test, as it does on the program's
// stack. The trap's handler must run on the program's stack, which compiled
// code takes to be in the program's segment.
#include "runtime/frame/frame.h"

using namespace runtime;

int main() {
    start_up();
    // SS one paragraph above CS, SP 256 bytes below where it stands: the
    // same memory, well inside the program's stack, reached through
    // another segment. Unsigned division of 1 by 0.
    asm volatile(
        "mov %%cs, %%ax\n\t"
        "inc %%ax\n\t"
        "mov %%sp, %%bx\n\t"
        "sub $272, %%bx\n\t"
        "cli\n\t"
        "mov %%ax, %%ss\n\t"
        "mov %%bx, %%sp\n\t"
        "sti\n\t"
        "xor %%dx, %%dx\n\t"
        "xor %%cx, %%cx\n\t"
        "mov $1, %%ax\n\t"
        ".globl foreign_stack_division\n"
        "foreign_stack_division:\n\t"
        "divw %%cx\n\t" ::
            : "ax", "bx", "cx", "dx", "memory");
    halt(1);
}
