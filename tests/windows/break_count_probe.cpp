// A program on the backend alone: N threads call the console control
// routine as the system's control threads would, and once they have, the
// main thread delivers the breaks once, to a handler that defers every
// break. Its exit status is the number of handler calls.
//
//   break_count_probe <N>
#include "platform/host/backend.h"
#include "platform/windows/console_break.h"
#include "platform/windows/win32.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<int> entered{0};
int calls = 0;

void count_call() {
    ++calls;
}

DWORD WINAPI raise_break(void*) {
    entered.fetch_add(1);
    platform::windows::console_control(CTRL_C_EVENT);  // never returns
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return 100;
    }
    const int breaks = std::atoi(argv[1]);
    platform::set_break_handler(count_call);
    for (int k = 0; k < breaks; ++k) {
        if (CreateThread(nullptr, 0, raise_break, nullptr, 0, nullptr) == nullptr) {
            return 101;
        }
    }
    while (entered.load() < breaks) {
        Sleep(1);
    }
    // From a thread's count to its break being recorded is a few
    // instructions.
    Sleep(200);
    platform::host_backend::deliver_breaks();
    ExitProcess(static_cast<UINT>(calls));
}
