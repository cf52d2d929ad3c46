// The family's parameter sets, one per program, and with them the list of
// programs: every build makes one program a line of GEN4_PROGRAMS, named
// as the line says, with an entry file made from the line
// (programs/CMakeLists.txt reads the lines as they are written here), and
// `all` holds the sets in the list's order.
#pragma once

#include "base/array.h"
#include "generator/generator_params.h"

// program(name, order, bound, file)
// clang-format off
#define GEN4_PROGRAMS(program)          \
    program(gen4_4, 10, 700, "4_4.tst") \
    program(gen4_5, 15, 900, "4_5.tst") \
    program(gen4_6, 60, 955, "4_6.tst") \
    program(gen4_7, 99, 99, "4_7.tst")  \
    /* a program is added above this line, ending in a backslash too */
// clang-format on

namespace parameter_sets {
#define GEN4_SET(name, order, bound, file) inline constexpr GeneratorParams name{order, bound, file};
GEN4_PROGRAMS(GEN4_SET)
#undef GEN4_SET

#define GEN4_SET_ADDRESS(name, order, bound, file) &(name),
inline constexpr base::Array all{GEN4_PROGRAMS(GEN4_SET_ADDRESS)};
#undef GEN4_SET_ADDRESS
}  // namespace parameter_sets
