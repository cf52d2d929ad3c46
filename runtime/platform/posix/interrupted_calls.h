// A call that a signal interrupts (EINTR) has not failed: it is made again.
// A keyboard break that arrived meanwhile is acted on first.
#pragma once

#include <cerrno>

namespace platform::posix {

// Runs the break handler when a break is pending; returns when none is.
void act_on_pending_break();

template <typename Call>
auto restart_interrupted(Call call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) {
            return result;
        }
        act_on_pending_break();
    }
}

}  // namespace platform::posix
