// A program on the run-time that traps in an integer division: by zero, or
// (argument "overflow") the one quotient that does not fit; with argument
// "zero_behind_a_handler" by zero, with a vectored exception handler of its
// own registered first, ahead of everything, before the run-time starts,
// which ends the program with 3 should it ever see the trap. Before it
// divides it writes on standard error where the dividing function and its
// dividing instruction lie, as byte offsets from the image base: "<begin>
// <end> <instruction>" in hex. With argument "raised" it raises the
// integer-overflow exception itself, as a system does that reports the
// quotient's overflow by a code of its own, and writes nothing first: on
// the main thread, inside the stack frames of the start-up code, or
// ("raised_on_thread") on a thread of its own, where no such stack frame stands
// before the run-time sees it. The program ends with 1 when the exception
// returns.
#include "platform/windows/win32.h"
#include "runtime/frame/frame.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

using namespace runtime;

namespace {
volatile int zero = 0;
volatile int minimum = INT_MIN;
volatile int minus_one = -1;
}  // namespace

// The dividing instruction, named by a label of its own.
extern "C" const char gen4_dividing_instruction[];

[[gnu::noinline]] int divide(int value, int divisor) {
    int quotient = 0;
    asm volatile(
        "cltd\n"
        ".globl gen4_dividing_instruction\n"
        "gen4_dividing_instruction:\n\t"
        "idivl %[divisor]"
        : "=a"(quotient)
        : "a"(value), [divisor] "r"(divisor)
        : "edx", "cc");
    return quotient;
}

namespace {

// The dividing function's code, from the image's own unwind table, and its
// dividing instruction.
void tell_where() {
    DWORD64 image = 0;
    const PRUNTIME_FUNCTION entry =
        RtlLookupFunctionEntry(reinterpret_cast<DWORD64>(&divide), &image, nullptr);
    const auto instruction = reinterpret_cast<DWORD64>(gen4_dividing_instruction) - image;
    char line[64];
    const int length = entry != nullptr
                           ? std::snprintf(line, sizeof line, "%lx %lx %llx\n", entry->BeginAddress,
                                           entry->EndAddress, static_cast<unsigned long long>(instruction))
                           : std::snprintf(line, sizeof line, "unknown\n");
    DWORD put = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length), &put, nullptr);
}

LONG WINAPI own_handler(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if (code == EXCEPTION_INT_DIVIDE_BY_ZERO || code == EXCEPTION_INT_OVERFLOW) {
        ExitProcess(3);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

DWORD WINAPI raise_overflow(void*) {
    RaiseException(EXCEPTION_INT_OVERFLOW, 0, 0, nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool behind_a_handler = argc > 1 && std::strcmp(argv[1], "zero_behind_a_handler") == 0;
    if (behind_a_handler) {
        AddVectoredExceptionHandler(1, own_handler);
    }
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
    tell_where();
    const int quotient = overflow ? divide(minimum, minus_one) : divide(1, zero);
    halt(static_cast<std::uint16_t>(quotient));
}
