// A fixed array: N elements in place, no bounds check, no heap.
#pragma once

#include <stddef.h>

namespace base {

template <typename T, size_t N>
struct Array {
    T elems[N];

    [[nodiscard]] static constexpr size_t size() { return N; }
    [[nodiscard]] constexpr T* data() { return elems; }
    [[nodiscard]] constexpr const T* data() const { return elems; }
    [[nodiscard]] constexpr T* begin() { return elems; }
    [[nodiscard]] constexpr const T* begin() const { return elems; }
    [[nodiscard]] constexpr T* end() { return elems + N; }
    [[nodiscard]] constexpr const T* end() const { return elems + N; }
    constexpr T& operator[](size_t k) { return elems[k]; }
    constexpr const T& operator[](size_t k) const { return elems[k]; }
    constexpr void fill(const T& value) {
        for (T& e : elems) {
            e = value;
        }
    }
};

// Array a{x, y, z}: the type of the first, the count of them all.
template <typename T, typename... U>
Array(T, U...) -> Array<T, 1 + sizeof...(U)>;

}  // namespace base
