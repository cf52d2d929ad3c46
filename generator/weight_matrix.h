// The N by N weight matrix, indexed from 1, stored row by row.
#pragma once

#include <cstdint>
#include <span>

class WeightMatrix {
public:
    constexpr WeightMatrix(std::span<std::int16_t> storage, std::int16_t order)
        : cells_(storage), order_(order) {}

    [[nodiscard]] constexpr std::int16_t order() const { return order_; }

    constexpr std::int16_t& at(std::int16_t row, std::int16_t column) {
        return cells_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(order_) +
                      static_cast<std::size_t>(column - 1)];
    }

private:
    std::span<std::int16_t> cells_;
    std::int16_t order_;
};

// Static storage for an order fixed when the program is built.
template <std::int16_t order>
struct MatrixStorage {
    static inline std::int16_t cells[static_cast<std::size_t>(order) * static_cast<std::size_t>(order)];
};
