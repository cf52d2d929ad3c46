// A pseudo-terminal: a character device whose far side the test holds.
// Opening one needs /dev/ptmx, which a sandbox may withhold.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <cerrno>
#include <cstring>
#include <string>

struct PseudoTerminal {
    int master = -1;      // the test's side
    std::string failure;  // why there is none; empty when there is
};

// The master side, its slave unlocked and ready to open by name
// (ptsname(master)).
inline PseudoTerminal open_pseudo_terminal() {
    PseudoTerminal terminal;
    terminal.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal.master < 0 || grantpt(terminal.master) != 0 || unlockpt(terminal.master) != 0) {
        terminal.failure =
            std::string("no pseudo-terminal available (privilege: /dev/ptmx): ") + std::strerror(errno);
    }
    return terminal;
}
