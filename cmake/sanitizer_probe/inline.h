// An inline function kept out of line: each file that calls it compiles its
// own copy into a section of its own, and the link keeps one of them. The
// sanitizers' notes on its stack frame must go with the copy kept (some
// toolchains refer to the one discarded, and the link fails).
#pragma once

[[gnu::noinline]] inline int fill(int n) {
    volatile int values[8];
    for (int i = 0; i < 8; ++i) {
        values[i] = n + i;
    }
    return values[n & 7];
}
