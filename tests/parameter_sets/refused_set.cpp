// A program with the parameter set given on the command line; the build of
// a set the types cannot hold must stop with a message saying why.
#include "generator/run_generator.h"

inline constexpr GeneratorParams refused{SET_SIZE, SET_MAX_WEIGHT, SET_NAME};

int main() {
    run_generator<refused>();
}
