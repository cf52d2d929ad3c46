// The memory functions the platform layer asks of a build without a C
// library (platform/platform.h): those the run-time calls, and those the
// compiler may call on its own for copies, fills and comparisons. Their loops must
// stay loops: turned into calls of these same functions they would never
// end.
#include <stddef.h>

extern "C" {

[[gnu::optimize("no-tree-loop-distribute-patterns")]] void* memset(void* to, int value, size_t count) {
    auto* p = static_cast<unsigned char*>(to);
    for (size_t k = 0; k < count; ++k) {
        p[k] = static_cast<unsigned char>(value);
    }
    return to;
}

[[gnu::optimize("no-tree-loop-distribute-patterns")]] void* memcpy(void* to, const void* from, size_t count) {
    auto* p = static_cast<unsigned char*>(to);
    const auto* q = static_cast<const unsigned char*>(from);
    for (size_t k = 0; k < count; ++k) {
        p[k] = q[k];
    }
    return to;
}

[[gnu::optimize("no-tree-loop-distribute-patterns")]] void* memmove(void* to, const void* from,
                                                                    size_t count) {
    auto* p = static_cast<unsigned char*>(to);
    const auto* q = static_cast<const unsigned char*>(from);
    if (p < q) {
        for (size_t k = 0; k < count; ++k) {
            p[k] = q[k];
        }
    } else {
        for (size_t k = count; k != 0; --k) {
            p[k - 1] = q[k - 1];
        }
    }
    return to;
}

int memcmp(const void* a, const void* b, size_t count) {
    const auto* p = static_cast<const unsigned char*>(a);
    const auto* q = static_cast<const unsigned char*>(b);
    for (size_t k = 0; k < count; ++k) {
        if (p[k] != q[k]) {
            return p[k] < q[k] ? -1 : 1;
        }
    }
    return 0;
}

}  // extern "C"
