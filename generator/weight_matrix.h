// The N by N weight matrix, indexed from 1, stored row by row.
#pragma once

#include "base/span.h"

#include <stdint.h>

class WeightMatrix {
public:
    constexpr WeightMatrix(base::Span<int16_t> storage, int16_t order) : cells_(storage), order_(order) {}

    [[nodiscard]] constexpr int16_t order() const { return order_; }

    constexpr int16_t& at(int16_t row, int16_t column) {
        return cells_[static_cast<size_t>(row - 1) * static_cast<size_t>(order_) +
                      static_cast<size_t>(column - 1)];
    }

private:
    base::Span<int16_t> cells_;
    int16_t order_;
};

// Static storage for an order fixed when the program is built.
template <int16_t order>
struct MatrixStorage {
    static inline int16_t cells[static_cast<size_t>(order) * static_cast<size_t>(order)];
};
