// Built with the sanitizers and run where the tests run (through the
// emulator in a cross build): exit status 0 when both gave the same value.
#include "inline.h"

int one(int n);

int main(int argc, char**) {
    return fill(argc) == one(argc) ? 0 : 1;
}
