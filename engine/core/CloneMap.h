#pragma once

#include "engine/core/LiveObject.h"
#include "engine/core/WeakRef.h"

#include <unordered_map>

// While a template is copied: which object or component of the copy stands for each one of the template.
class CloneMap
{
public:
    void Add(const LiveObject& original, LiveObject& copy) { _copies[&original] = &copy; }

    // The copy of an object of the template; anything outside the template maps to itself.
    template <typename T>
    T* Map(T* original) const
    {
        const auto found = _copies.find(original);
        return found == _copies.end() ? original : static_cast<T*>(found->second);
    }

    template <typename T>
    void Remap(WeakRef<T>& reference) const
    {
        reference = WeakRef<T>(Map(reference.Get()));
    }

private:
    std::unordered_map<const LiveObject*, LiveObject*> _copies;
};
