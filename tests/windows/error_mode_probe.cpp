// A program on the run-time that starts with no error mode of its own and
// writes on standard error, in hex, the error mode the process has once
// the run-time has started: "mode <hex>".
#include "platform/windows/win32.h"
#include "runtime/frame/frame.h"

#include <cstdio>

using namespace runtime;

int main() {
    // A child inherits its parent's mode: start from none.
    SetErrorMode(0);
    start_up();
    char line[32];
    const int length = std::snprintf(line, sizeof line, "mode %x\n", GetErrorMode());
    DWORD put = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length), &put, nullptr);
    halt(0);
}
