// A program on the run-time that writes "1 2 3 ..." through its stream into
// a named pipe until a keyboard break ends it.
//
//   break_probe <pipe> direct   the pipe (or file) is the test's; after
//                               300 ms a thread of the probe calls the
//                               backend's console control routine as the
//                               system's control thread would, having
//                               written "handed N at T" on standard error:
//                               N bytes were handed to the stream by then,
//                               at T ms of the system's tick count.
//   break_probe <pipe> signal   the probe makes the pipe itself and never
//                               reads it, so its writes block; after 300 ms
//                               it writes "ready" on standard error and
//                               waits for a real Ctrl-C (under Wine: SIGINT).
//   break_probe <file> before_create
//                               a thread of the probe calls the console
//                               control routine before the create, which
//                               then hands the break over; the probe ends
//                               with 1 if the create returns.
//
// After `direct` or `before_create`, the word `ctrl_break` makes the event
// the routine is called with Ctrl-Break instead of Ctrl-C.
#include "platform/windows/console_break.h"
#include "platform/windows/win32.h"
#include "runtime/frame/frame.h"
#include "runtime/stream/text_stream.h"

#include <atomic>
#include <cstdio>
#include <cstring>

using namespace runtime;

namespace {

constexpr std::uint16_t site_create = 0x0001;
constexpr std::uint16_t site_write = 0x0002;

std::atomic<std::uint32_t> handed{0};
bool direct = false;
DWORD event = CTRL_C_EVENT;

void say(const char* text) {
    DWORD put = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &put, nullptr);
}

DWORD WINAPI trigger(void*) {
    Sleep(300);
    if (!direct) {
        say("ready\n");
        return 0;
    }
    char line[64];
    std::snprintf(line, sizeof line, "handed %u at %llu\n", static_cast<unsigned>(handed.load()),
                  static_cast<unsigned long long>(GetTickCount64()));
    say(line);
    platform::windows::console_control(event);
    return 0;
}

DWORD WINAPI break_now(void*) {
    platform::windows::console_control(event);  // never returns
    return 0;
}

std::uint32_t digits(std::int32_t value) {
    std::uint32_t count = 1;
    for (; value >= 10; value /= 10) {
        ++count;
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    direct = std::strcmp(argv[2], "direct") == 0;
    const bool before_create = std::strcmp(argv[2], "before_create") == 0;
    if (argc > 3 && std::strcmp(argv[3], "ctrl_break") == 0) {
        event = CTRL_BREAK_EVENT;
    }
    if (!direct && !before_create &&
        CreateNamedPipeA(argv[1], PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr) ==
            INVALID_HANDLE_VALUE) {
        return 3;
    }
    start_up();
    if (before_create) {
        CreateThread(nullptr, 0, break_now, nullptr, 0, nullptr);
        for (int waited = 0; !platform::windows::break_pending() && waited < 5000; ++waited) {
            Sleep(1);
        }
    }
    bind(standard_output, argv[1]);
    create(standard_output);
    check_io(site_create);
    if (before_create) {
        halt(1);
    }
    CreateThread(nullptr, 0, trigger, nullptr, 0, nullptr);
    for (std::int32_t k = 1;; ++k) {
        write_integer(standard_output, k, 0);
        write_char(standard_output, ' ', 0);
        end_statement(standard_output);
        handed.fetch_add(digits(k) + 1);
        check_io(site_write);
    }
}
