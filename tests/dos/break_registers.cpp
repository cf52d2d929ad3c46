// A program on the run-time whose write (function 40h, to a handle that is
// never open) meets a keyboard break, delivered by the test's injector
// while the run-time's handler is in place, as the stream's writes do: the
// break waits, the entry gives DOS back every register, DOS carries on
// with the write, and the break is taken when the write is over. It prints
// the carry and every register as the call left them
// (registers_at_call.h), CF=1, EAX=1A2B0006 (invalid handle) and every
// other register as loaded, and then ends with the break's status, 255.
#include "registers_at_call.h"
#include "runtime/frame/frame.h"
#include "runtime/traps/traps.h"

int main() {
    runtime::start_up();
    runtime::begin_write();
    registers_at_call::call_with_every_register_set(0x40);
    registers_at_call::print_seen();
    runtime::end_write();
    runtime::halt(0);
}
