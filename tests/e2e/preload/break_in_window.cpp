// Preloaded into a program: one keyboard break (SIGINT, raised on the
// process itself) at a moment that GEN4_BREAK_IN names, each a place where
// a break comes after the file services' last look for one:
//   fcntl      at the first fcntl(F_DUPFD) once the program's SIGINT
//              handler is in place: inside a create, after its look at the
//              breaks recorded and before the open;
//   sigaction  as the program gives SIGINT's disposition back, just before
//              it goes back.
// Every call goes on to the system's own.

// Both names of fcntl are defined here, whichever one the program's build
// calls, so neither may stand for the other.
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <fcntl.h>
#include <csignal>

extern "C" char* getenv(const char* name) noexcept;

namespace {

using Fcntl = int (*)(int, int, ...);
using Sigaction = int (*)(int, const struct sigaction*, struct sigaction*);

bool raised = false;

bool asked_for(const char* place) {
    const char* asked = getenv("GEN4_BREAK_IN");
    if (asked == nullptr) {
        return false;
    }
    for (; *asked != '\0' && *asked == *place; ++asked, ++place) {
    }
    return *asked == '\0' && *place == '\0';
}

Sigaction system_sigaction() {
    return reinterpret_cast<Sigaction>(dlsym(RTLD_NEXT, "sigaction"));
}

// The program's own handler takes SIGINT now.
bool handler_in_place() {
    struct sigaction current {};
    if (system_sigaction()(SIGINT, nullptr, &current) != 0) {
        return false;
    }
    return (current.sa_flags & SA_SIGINFO) != 0 ||
           (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
}

void break_once(const char* place) {
    if (!raised && asked_for(place) && handler_in_place()) {
        raised = true;
        raise(SIGINT);
    }
}

int forward_fcntl(const char* name, int fd, int cmd, void* argument) {
    const auto system = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, name));
    if (cmd == F_DUPFD) {
        break_once("fcntl");
    }
    return system(fd, cmd, argument);
}

}  // namespace

#include "fcntl_entries.h"

extern "C" int sigaction(int signal, const struct sigaction* action, struct sigaction* old) noexcept {
    if (signal == SIGINT && action != nullptr) {
        break_once("sigaction");
    }
    return system_sigaction()(signal, action, old);
}
