// A program on the run-time that divides by zero: the trap must end it
// with run-time error 200 at the dividing instruction.
#include "runtime/frame/frame.h"

using namespace runtime;

namespace {
volatile int zero = 0;
}  // namespace

// Kept out of line, under a name of its own, so a test can find its code.
[[gnu::noinline]] int divide_by_zero(int value) {
    return value / zero;
}

int main() {
    start_up();
    const int quotient = divide_by_zero(1);
    halt(static_cast<uint16_t>(quotient));
}
