#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace GorvoGameKit::Core
{

// A growable list that counts its changes, so that a walk over it (ListExtensions, ArrayExtensions) can tell that a
// callback changed it, even by an add and a remove that leave the count as it was. A thin wrapper over std::vector:
// reading is the vector's own (size, indexing, begin and end), and every add, insert, remove, set and clear raises
// ChangeCount. Elements are changed only through Set, never through a reference, so no change goes uncounted.
template <typename T>
class List
{
public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;

    List() = default;
    List(std::initializer_list<T> items) : _items(items) {}
    explicit List(std::vector<T> items) : _items(std::move(items)) {}

    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    const T& operator[](std::size_t index) const { return _items[index]; }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }
    // The elements as a plain vector, for code that only reads them.
    const std::vector<T>& Items() const { return _items; }
    // Raised by every change; a walk compares it before and after each callback.
    std::uint64_t ChangeCount() const { return _changes; }

    void Add(T item)
    {
        _items.push_back(std::move(item));
        ++_changes;
    }
    void Insert(std::size_t index, T item)
    {
        _items.insert(_items.begin() + static_cast<difference_type>(index), std::move(item));
        ++_changes;
    }
    void Set(std::size_t index, T item)
    {
        _items[index] = std::move(item);
        ++_changes;
    }
    void RemoveAt(std::size_t index)
    {
        _items.erase(_items.begin() + static_cast<difference_type>(index));
        ++_changes;
    }
    // Removes the first element equal to item; whether there was one.
    bool Remove(const T& item)
    {
        const auto found = std::find(_items.begin(), _items.end(), item);
        if (found == _items.end())
        {
            return false;
        }
        _items.erase(found);
        ++_changes;
        return true;
    }
    void Clear()
    {
        _items.clear();
        ++_changes;
    }
    // Room for count elements without a new allocation; not a change of the elements.
    void Reserve(std::size_t count) { _items.reserve(count); }

    // The same elements in the same order; the change counts do not matter.
    friend bool operator==(const List& a, const List& b) { return a._items == b._items; }

private:
    std::vector<T> _items;
    std::uint64_t _changes = 0;
};

} // namespace GorvoGameKit::Core
