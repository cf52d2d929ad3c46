// What distinguishes one program of the family from another.
#pragma once

#include "base/string_view.h"

#include <stdint.h>

struct GeneratorParams {
    int16_t size;                  // N, the order of the matrix
    uint16_t max_weight;           // K, the largest weight
    base::StringView output_name;  // a name in the current directory
};

// The largest order whose matrix static storage is meant to hold.
inline constexpr int16_t max_matrix_order = 1024;
// Weights are 16-bit signed elements.
inline constexpr uint16_t max_weight_bound = 32767;
// A stream keeps names of up to 79 characters.
inline constexpr size_t max_output_name_length = 79;

// Whether a name is one the stream keeps whole and that names a file of the
// current directory.
consteval bool is_plain_file_name(base::StringView name) {
    return !name.empty() && name.size() <= max_output_name_length &&
           name.find_first_of("/\\:") == base::StringView::npos && name.find('\0') == base::StringView::npos;
}
