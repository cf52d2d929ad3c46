// A control for the allocation counter: a program that does allocate, so
// that a counter that sees nothing is shown to be able to see something.
#include <unistd.h>
#include <cstdlib>

int main() {
    void* (*volatile allocate)(std::size_t) = std::malloc;
    void* const block = allocate(64);
    std::free(block);
    _exit(block != nullptr ? 0 : 1);
}
