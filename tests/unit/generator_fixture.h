// A fixture that runs the generator body against the test double on a
// matrix of its own, kept for the test to read once the run has ended.
#pragma once

#include "fake_platform.h"
#include "generator/generator_params.h"
#include "generator/run_generator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class GeneratorFixture : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }

    // The exit status, as fake::run_to_exit gives it.
    std::optional<int> run(const GeneratorParams& params) {
        cells.assign(static_cast<std::size_t>(params.size * params.size), 0);
        return fake::run_to_exit([&] { run_generator(params, WeightMatrix(cells, params.size)); });
    }

    std::vector<std::int16_t> cells;
};
