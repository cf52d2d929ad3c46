// A view of contiguous elements: a start and a count, no ownership.
#pragma once

#include <stddef.h>

namespace base {

template <typename T>
class Span {
public:
    constexpr Span() = default;
    constexpr Span(T* data, size_t size) : data_(data), size_(size) {}
    template <size_t N>
    constexpr Span(T (&elems)[N]) : data_(elems), size_(N) {}
    // Any contiguous container with data() and size(): an array, a view of
    // elements that may be changed, a test's vector.
    template <typename C>
    requires requires(C& c) {
        c.data();
        c.size();
    }
    constexpr Span(C& c) : data_(c.data()), size_(c.size()) {}
    template <typename C>
    requires requires(const C& c) {
        c.data();
        c.size();
    }
    constexpr Span(const C& c) : data_(c.data()), size_(c.size()) {}

    [[nodiscard]] constexpr T* data() const { return data_; }
    [[nodiscard]] constexpr size_t size() const { return size_; }
    [[nodiscard]] constexpr bool empty() const { return size_ == 0; }
    [[nodiscard]] constexpr T* begin() const { return data_; }
    [[nodiscard]] constexpr T* end() const { return data_ + size_; }
    constexpr T& operator[](size_t k) const { return data_[k]; }
    [[nodiscard]] constexpr Span subspan(size_t offset) const { return Span(data_ + offset, size_ - offset); }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace base
