#pragma once

#include "engine/core/LiveObject.h"
#include "engine/core/WeakRef.h"

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

// While a template is copied: which object or component of the copy stands for each one of the template. Entries are
// added while the tree is copied and looked up once it is complete (after Seal), so a sorted list serves better than
// a hash table: one allocation that grows, one sort, no rehashing.
class CloneMap
{
public:
    void Add(const LiveObject& original, LiveObject& copy) { _copies.emplace_back(&original, &copy); }
    // Call once every entry is in, before the first Map.
    void Seal()
    {
        std::sort(_copies.begin(), _copies.end());
        _sealed = true;
    }

    // The copy of an object of the template; anything outside the template maps to itself.
    template <typename T>
    T* Map(T* original) const
    {
        assert(_sealed && "CloneMap::Map before Seal");
        const LiveObject* key = original;
        const auto found =
            std::lower_bound(_copies.begin(), _copies.end(), key,
                             [](const Entry& entry, const LiveObject* wanted) { return entry.first < wanted; });
        return found == _copies.end() || found->first != key ? original : static_cast<T*>(found->second);
    }

    template <typename T>
    void Remap(WeakRef<T>& reference) const
    {
        reference = WeakRef<T>(Map(reference.Get()));
    }

private:
    using Entry = std::pair<const LiveObject*, LiveObject*>;

    std::vector<Entry> _copies;
    bool _sealed = false;
};
