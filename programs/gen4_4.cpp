/*
 * Runs the generator with the gen4_4 parameter set, fixed at compile time.
 */
#include "generator/parameter_sets.h"
#include "generator/run_generator.h"

int main() {
    run_generator<parameter_sets::gen4_4>();
}
