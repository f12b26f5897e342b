#pragma once
// A value that one thread replaces while others read it: readers take a copy
// under the lock, a writer swaps the whole value.
#include <mutex>
#include <utility>

namespace kvt {

template <class T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    // Runs fn(value&) under the lock.
    template <class Fn>
    decltype(auto) with(Fn&& fn) {
        std::lock_guard lock(mutex_);
        return std::forward<Fn>(fn)(value_);
    }
    template <class Fn>
    decltype(auto) with(Fn&& fn) const {
        std::lock_guard lock(mutex_);
        return std::forward<Fn>(fn)(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

}  // namespace kvt
