// A breakable call made once, at the start of a process, just after the
// program stops itself: the test traces it from there one instruction at a
// time, and sends the keyboard break after each. Ends 0 when the call was
// done, 1 when the break abandoned it.
#include "platform/posix/interrupted_calls.h"
#include "platform/vectors.h"

#include <signal.h>
#include <unistd.h>

int main() {
    platform::set_break_handler([] {});
    raise(SIGSTOP);
    const bool done = platform::posix::breakable_call(platform::posix::CallUnderWay::open, [] {});
    _exit(done ? 0 : 1);
}
