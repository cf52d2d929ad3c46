// The family's parameter sets, one per program.
#pragma once

#include "base/array.h"
#include "generator/generator_params.h"

namespace parameter_sets {
inline constexpr GeneratorParams gen4_4{10, 700, "4_4.tst"};
inline constexpr GeneratorParams gen4_5{15, 900, "4_5.tst"};
inline constexpr GeneratorParams gen4_6{60, 955, "4_6.tst"};
inline constexpr GeneratorParams gen4_7{99, 99, "4_7.tst"};

// The sets above, each once: a set added above is added here too.
inline constexpr base::Array all{&gen4_4, &gen4_5, &gen4_6, &gen4_7};
}  // namespace parameter_sets
