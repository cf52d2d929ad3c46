// A program on the run-time that traps in an integer division: by zero, or
// (argument "overflow") the one quotient that does not fit. Before it
// divides it writes on standard error where the dividing function lies, as
// byte offsets from the image base: "<begin> <end>" in hex. With argument
// "raised" it raises the integer-overflow exception itself, as a system
// does that reports the quotient's overflow by a code of its own, and
// writes nothing first: on the main thread, inside the frames of the
// start-up code, or ("raised_on_thread") on a thread of its own, where no
// such frame stands before the run-time sees it. The program ends with 1
// when the exception returns.
#include "platform/windows/win32.h"
#include "runtime/frame/frame.h"

#include <climits>
#include <cstdio>
#include <cstring>

using namespace runtime;

namespace {
volatile int zero = 0;
volatile int minimum = INT_MIN;
volatile int minus_one = -1;
}  // namespace

[[gnu::noinline]] int divide_by_zero(int value) {
    return value / zero;
}

[[gnu::noinline]] int divide_out_of_range() {
    return minimum / minus_one;
}

namespace {

// The function's code, from the image's own unwind table.
void tell_where(void* function) {
    DWORD64 image = 0;
    const PRUNTIME_FUNCTION entry =
        RtlLookupFunctionEntry(reinterpret_cast<DWORD64>(function), &image, nullptr);
    char line[64];
    const int length = entry != nullptr ? std::snprintf(line, sizeof line, "%lx %lx\n", entry->BeginAddress,
                                                        entry->EndAddress)
                                        : std::snprintf(line, sizeof line, "unknown\n");
    DWORD put = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length), &put, nullptr);
}

DWORD WINAPI raise_overflow(void*) {
    RaiseException(EXCEPTION_INT_OVERFLOW, 0, 0, nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    start_up();
    if (argc > 1 && std::strcmp(argv[1], "raised") == 0) {
        raise_overflow(nullptr);
        halt(1);
    }
    if (argc > 1 && std::strcmp(argv[1], "raised_on_thread") == 0) {
        const HANDLE raiser = CreateThread(nullptr, 0, raise_overflow, nullptr, 0, nullptr);
        if (raiser != nullptr) {
            WaitForSingleObject(raiser, 5000);
        }
        halt(1);
    }
    const bool overflow = argc > 1 && std::strcmp(argv[1], "overflow") == 0;
    tell_where(overflow ? reinterpret_cast<void*>(&divide_out_of_range)
                        : reinterpret_cast<void*>(&divide_by_zero));
    const int quotient = overflow ? divide_out_of_range() : divide_by_zero(1);
    halt(static_cast<std::uint16_t>(quotient));
}
