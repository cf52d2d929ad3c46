// A value shared between threads: every access sequentially consistent,
// through the compiler's atomic built-ins.
#pragma once

namespace base {

template <typename T>
class Atomic {
public:
    constexpr Atomic(T value) : value_(value) {}  // NOLINT(google-explicit-constructor)
    Atomic(const Atomic&) = delete;
    Atomic& operator=(const Atomic&) = delete;

    [[nodiscard]] T load() const {
        T value;
        __atomic_load(&value_, &value, __ATOMIC_SEQ_CST);
        return value;
    }
    void store(T value) { __atomic_store(&value_, &value, __ATOMIC_SEQ_CST); }
    T exchange(T value) {
        T old;
        __atomic_exchange(&value_, &value, &old, __ATOMIC_SEQ_CST);
        return old;
    }
    T fetch_add(T delta) { return __atomic_fetch_add(&value_, delta, __ATOMIC_SEQ_CST); }
    T fetch_sub(T delta) { return __atomic_fetch_sub(&value_, delta, __ATOMIC_SEQ_CST); }

private:
    T value_;
};

}  // namespace base
