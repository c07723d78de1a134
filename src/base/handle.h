// One move-only owner for every kind of system handle: files, find handles,
// registry keys, GDI objects, processes. Close is called exactly once, by the
// destructor or by Reset, and never for the invalid value; it returns whether
// the system closed the handle cleanly, which Reset passes on for the callers
// that care (a file's delayed write error surfaces at its close).
#pragma once

#include <utility>

namespace tovaki {

template <typename T, auto Close, T Invalid = T{}>
class Handle {
public:
    Handle() noexcept = default;
    explicit Handle(T value) noexcept : value_(value) {}
    Handle(Handle&& other) noexcept : value_(std::exchange(other.value_, Invalid)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.value_, Invalid));
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Reset(); }

    T Get() const noexcept { return value_; }
    bool Valid() const noexcept { return value_ != Invalid; }
    explicit operator bool() const noexcept { return Valid(); }

    // Closes what is held and holds value instead; false when the close
    // failed.
    bool Reset(T value = Invalid) noexcept {
        T old = std::exchange(value_, value);
        return old == Invalid || Close(old);
    }
    T Release() noexcept { return std::exchange(value_, Invalid); }

private:
    T value_ = Invalid;
};

}  // namespace tovaki
