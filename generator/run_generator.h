// The generator body: the whole of a program's own logic.
#pragma once

#include "generator/generator_params.h"
#include "generator/weight_matrix.h"

// Fills the matrix of one parameter set and writes it to its file. The
// entry point calls it and nothing else; it ends the process and never
// returns.
[[noreturn]] void run_generator(const GeneratorParams& params, WeightMatrix matrix);

template <const GeneratorParams& params>
[[noreturn]] void run_generator() {
    static_assert(params.size >= 1, "the matrix order must be at least 1");
    static_assert(params.size <= max_matrix_order,
                  "the matrix order is larger than static storage is meant to hold");
    static_assert(params.max_weight >= 1, "the weight bound must be at least 1");
    static_assert(params.max_weight <= max_weight_bound,
                  "weights are 16-bit signed: the bound must be at most 32767");
    static_assert(is_plain_file_name(params.output_name),
                  "the output name must be 1 to 79 characters, with no directory in it");
    run_generator(params, WeightMatrix(MatrixStorage<params.size>::cells, params.size));
}
