#include "generator/run_generator.h"

#include "generator/check_sites.h"
#include "generator/random_source.h"
#include "runtime/frame.h"
#include "runtime/stream_operations.h"

namespace {

// Upper triangle with the diagonal, row by row; each draw is mirrored, and
// the diagonal then set to 0.
void fill_matrix(WeightMatrix& matrix, std::uint16_t max_weight) {
    const std::int16_t n = matrix.order();
    for (std::int16_t i = 1; i <= n; ++i) {
        for (std::int16_t j = i; j <= n; ++j) {
            const auto v = static_cast<std::int16_t>(random_source.next_below(max_weight) + 1);
            matrix.at(i, j) = v;
            matrix.at(j, i) = matrix.at(i, j);
            if (i == j) {
                matrix.at(i, i) = 0;
            }
        }
    }
}

}  // namespace

// Flattened: every stream operation the body makes is inlined into it, so
// that the checks of a statement cost no calls; the program spends little
// more than its writes.
[[gnu::flatten]] void run_generator(const GeneratorParams& params, WeightMatrix matrix) {
    start_up();
    stack_check(0, code_place(check_site::entry));

    bind(standard_output, params.output_name);
    create(standard_output);
    check_io(check_site::create);

    fill_matrix(matrix, params.max_weight);

    const std::int16_t n = matrix.order();
    write_integer(standard_output, n, 0);
    end_line(standard_output);
    check_io(check_site::first_line);

    for (std::int16_t i = 1; i <= n; ++i) {
        for (std::int16_t j = 1; j <= n; ++j) {
            write_integer(standard_output, matrix.at(i, j), 0);
            write_char(standard_output, ' ', 0);
            end_statement(standard_output);
            check_io(check_site::element);
        }
        end_line(standard_output);
        check_io(check_site::row_end);
    }

    close(standard_output);
    check_io(check_site::close);
    halt(0);
}
