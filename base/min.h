// The smaller of two values of one type.
#pragma once

namespace base {

template <typename T>
[[nodiscard]] constexpr T min(T a, T b) {
    return b < a ? b : a;
}

}  // namespace base
