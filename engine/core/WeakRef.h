#pragma once

#include "engine/core/LiveObject.h"

#include <concepts>
#include <memory>

// A reference to a scene object or component that reads as absent once its target has been destroyed.
// Get() returns nullptr then; keep the WeakRef, not the pointer, across frames.
template <typename T>
class WeakRef
{
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* target) : _target(target), _token(target ? target->_token : nullptr) {}
    WeakRef(T& target) : WeakRef(&target) {}

    template <std::derived_from<T> U>
    WeakRef(const WeakRef<U>& other) : WeakRef(other.Get())
    {
    }

    T* Get() const { return _token.expired() ? nullptr : _target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = WeakRef(); }

    friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.Get() == b.Get(); }

private:
    T* _target = nullptr;
    std::weak_ptr<char> _token;
};
