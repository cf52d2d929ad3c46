// A program on the run-time whose close (function 3Eh) of a handle that
// is never open meets a device error, delivered by the test's injector
// while the run-time's handler is in place. It prints the carry and every
// register as the call left them (registers_at_call.h) and ends with
// status 0: CF=1, EAX=1A2B00A2 (the upper half kept, AX 150 + 12), and
// every other register as loaded.
#include "registers_at_call.h"
#include "runtime/frame/frame.h"

int main() {
    runtime::start_up();
    registers_at_call::call_with_every_register_set(0x3E);
    registers_at_call::print_seen();
    runtime::halt(0);
}
