#include "generator/run_generator.h"

#include "generator/check_locations.h"
#include "generator/random_source.h"
#include "runtime/frame/frame.h"
#include "runtime/stream/built_for_size.h"
#include "runtime/stream/stream_cursor.h"
#include "runtime/stream/text_stream.h"

namespace {

// Upper triangle with the diagonal, row by row; each draw is mirrored, and
// the diagonal then set to 0.
void fill_matrix(WeightMatrix& matrix, uint16_t max_weight) {
    const int16_t n = matrix.order();
    for (int16_t i = 1; i <= n; ++i) {
        for (int16_t j = i; j <= n; ++j) {
            const auto v = static_cast<int16_t>(random_source.next_below(max_weight) + 1);
            matrix.at(i, j) = v;
            matrix.at(j, i) = matrix.at(i, j);
            if (i == j) {
                matrix.at(i, i) = 0;
            }
        }
    }
}

// The body. The statements' items and checks are in line in it (the
// cursor's fast paths); the slow paths, the record's operations and the
// termination, are calls.
[[noreturn]] void generate(const GeneratorParams& params, WeightMatrix matrix) {
    using namespace runtime;

    start_up();
    // The entry check: with no locals declared it always passes; it stays so
    // that every program makes the same checks in the same order.
    stack_check(0, check_location::entry);

    bind(standard_output, params.output_name);
    create(standard_output);
    check_io(check_location::create);

    fill_matrix(matrix, params.max_weight);

    // The statements go in through a cursor held in registers; the cursor
    // is written back into the record wherever anything else can see it.
    StreamCursor output(standard_output);
    const int16_t n = matrix.order();
    output.write_integer(n, 0);
    output.end_line();
    output.check_statement<check_io>(check_location::first_line);

    for (int16_t i = 1; i <= n; ++i) {
        for (int16_t j = 1; j <= n; ++j) {
            output.write_integer(matrix.at(i, j), 0);
            output.write_char(' ', 0);
            output.end_statement();
            output.check_statement<check_io>(check_location::element);
        }
        output.end_line();
        output.check_statement<check_io>(check_location::row_end);
    }
    output.write_back();

    close(standard_output);
    check_io(check_location::close);
    halt(0);
}

// A build for size takes every item through the record: there every call
// the body makes is in line in it, the smallest way.
[[noreturn, gnu::flatten, maybe_unused]] void generate_flattened(const GeneratorParams& params,
                                                                 WeightMatrix matrix) {
    generate(params, matrix);
}

}  // namespace

void run_generator(const GeneratorParams& params, WeightMatrix matrix) {
    if constexpr (runtime::built_for_size) {
        generate_flattened(params, matrix);
    } else {
        generate(params, matrix);
    }
}
