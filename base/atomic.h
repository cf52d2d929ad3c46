// A value shared with another thread or a signal handler, through the
// compiler's atomic built-ins. Every access is sequentially consistent
// unless the caller names a weaker order (a signal handler of the same
// thread needs no fence of the processor: a relaxed access with a signal
// fence where the order matters).
#pragma once

namespace base {

enum class MemoryOrder : int { relaxed = __ATOMIC_RELAXED, seq_cst = __ATOMIC_SEQ_CST };

template <typename T>
class Atomic {
public:
    static constexpr bool is_always_lock_free = __atomic_always_lock_free(sizeof(T), nullptr);

    constexpr Atomic(T value) : value_(value) {}
    Atomic(const Atomic&) = delete;
    Atomic& operator=(const Atomic&) = delete;

    [[nodiscard]] T load(MemoryOrder order = MemoryOrder::seq_cst) const {
        T value;
        __atomic_load(&value_, &value, static_cast<int>(order));
        return value;
    }
    void store(T value, MemoryOrder order = MemoryOrder::seq_cst) {
        __atomic_store(&value_, &value, static_cast<int>(order));
    }
    T exchange(T value, MemoryOrder order = MemoryOrder::seq_cst) {
        T old;
        __atomic_exchange(&value_, &value, &old, static_cast<int>(order));
        return old;
    }
    T fetch_add(T delta) { return __atomic_fetch_add(&value_, delta, __ATOMIC_SEQ_CST); }
    T fetch_sub(T delta) { return __atomic_fetch_sub(&value_, delta, __ATOMIC_SEQ_CST); }

private:
    T value_;
};

// Orders the compiler's accesses around it with a signal handler of the
// same thread; the processor is not fenced.
inline void signal_fence() {
    __atomic_signal_fence(__ATOMIC_SEQ_CST);
}

}  // namespace base
