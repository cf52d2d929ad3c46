// The program family's pseudo-random source: a 32-bit linear congruential
// generator that starts from 0 in every process and is never reseeded, so
// every run draws the same values.
#pragma once

#include <stdint.h>

struct RandomSource {
    uint32_t random_seed = 0;

    static constexpr uint32_t multiplier = 0x08088405U;  // 134775813

    // Advances the seed once and returns its new value.
    constexpr uint32_t step() {
        random_seed = random_seed * multiplier + 1U;
        return random_seed;
    }

    // One step; then the top 16 bits of the 48-bit product of the seed and
    // `range`: a value in 0..range-1, and 0 for a range of 0.
    constexpr uint16_t next_below(uint16_t range) {
        const uint64_t product = uint64_t{step()} * range;
        return static_cast<uint16_t>(product >> 32);
    }
};

extern RandomSource random_source;
