// A program on the backend alone: N threads call the console control
// routine as the system's control threads would, and once they have, the
// main thread hands the breaks on, to a handler that defers every break.
// Its exit status is the number of handler calls.
//
//   break_count_probe <N> deliver     the breaks delivered once
//   break_count_probe <N> give_back   the break vector given back, as the
//                                     termination does: the breaks
//                                     recorded before go to the handler
//   break_count_probe <N> restore     the backend's state for the vector
//                                     alone put back (the breaks recorded
//                                     after the vector table's own
//                                     delivery): they go to the handler
//   break_count_probe <N> withdrawn   the handler withdrawn after the
//                                     breaks were recorded (a control
//                                     thread past its look at the handler
//                                     as the vector went back), then the
//                                     breaks delivered: no handler, no call
#include "platform/host/backend.h"
#include "platform/vectors.h"
#include "platform/windows/console_break.h"
#include "platform/windows/win32.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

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
    if (argc < 3) {
        return 100;
    }
    const int breaks = std::atoi(argv[1]);
    const char* const moment = argv[2];
    const platform::FarPointer saved = platform::get_vector(platform::break_vector);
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
    if (std::strcmp(moment, "give_back") == 0) {
        platform::set_vector(platform::break_vector, saved);
    } else if (std::strcmp(moment, "restore") == 0) {
        platform::host_backend::restore_mapped(platform::break_vector, saved);
    } else if (std::strcmp(moment, "withdrawn") == 0) {
        platform::windows::deliver_breaks_to(nullptr);
        platform::host_backend::deliver_breaks();
        if (platform::windows::break_pending()) {
            return 102;
        }
    } else {
        platform::host_backend::deliver_breaks();
    }
    ExitProcess(static_cast<UINT>(calls));
}
