// A program on the run-time that divides by zero: the trap must end it
// with run-time error 200 at the dividing instruction.
#include "runtime/frame/frame.h"

using namespace runtime;

namespace {
volatile int one = 1;
volatile int zero = 0;
}  // namespace

#if defined(__x86_64__) || defined(__i386__)
// The dividing instruction, named by a label of its own, so that a test
// can compare the trap's location with it.
[[gnu::noinline]] int divide_by_zero() {
    int quotient = 0;
    asm volatile(
        "cltd\n"
        "gen4_dividing_instruction:\n\t"
        "idivl %[divisor]"
        : "=a"(quotient)
        : "a"(one), [divisor] "r"(zero)
        : "edx", "cc");
    return quotient;
}
#else
// Kept out of line, under a name of its own, so a test can find its code.
[[gnu::noinline]] int divide_by_zero() {
    return one / zero;
}
#endif

int main() {
    start_up();
    const int quotient = divide_by_zero();
    halt(static_cast<uint16_t>(quotient));
}
