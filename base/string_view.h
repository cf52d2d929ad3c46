// A view of characters: a start and a length, no ownership, no terminator.
#pragma once

#include <stddef.h>

namespace base {

// The characters must outlive the view, since copying one copies only the pointer and the length.
class StringView {
public:
    // The largest size_t; the searches return it for no match, and it can't be mistaken for an
    // index, as those stay below size_.
    static constexpr size_t npos = static_cast<size_t>(-1);

    constexpr StringView() = default;
    constexpr StringView(const char* data, size_t size) : data_(data), size_(size) {}
    // Counts up to the first NUL, so "a\0b" gives size 1; text must not be null.
    constexpr StringView(const char* text) : data_(text), size_(__builtin_strlen(text)) {}
    // Any contiguous container of characters with data() and size(): a
    // test's string.
    template <typename C>
    requires requires(const C& c) {
        c.data();
        c.size();
    }
    constexpr StringView(const C& c) : data_(c.data()), size_(c.size()) {}

    [[nodiscard]] constexpr const char* data() const { return data_; }
    [[nodiscard]] constexpr size_t size() const { return size_; }
    [[nodiscard]] constexpr bool empty() const { return size_ == 0; }
    [[nodiscard]] constexpr const char* begin() const { return data_; }
    [[nodiscard]] constexpr const char* end() const { return data_ + size_; }
    // No bounds check: k must be below size().
    constexpr char operator[](size_t k) const { return data_[k]; }

    [[nodiscard]] constexpr size_t find(char ch) const {
        for (size_t k = 0; k < size_; ++k) {
            if (data_[k] == ch) {
                return k;
            }
        }
        return npos;
    }
    // Looks up each character in set through find, so "a/b" with set "/:" gives 1; an empty view
    // or set gives npos.
    [[nodiscard]] constexpr size_t find_first_of(StringView set) const {
        for (size_t k = 0; k < size_; ++k) {
            if (set.find(data_[k]) != npos) {
                return k;
            }
        }
        return npos;
    }

private:
    const char* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace base
