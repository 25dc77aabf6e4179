/*
 * Single and batch writes share SetInts, which settles whether the write fails before touching the
 * map, so a refused batch changes no value.
 */
#include "engine/platform/MemoryStore.h"

int MemoryStore::GetInt(const std::string& key, int defaultValue) const
{
    auto found = _values.find(key);
    return found == _values.end() ? defaultValue : found->second;
}

void MemoryStore::SetInt(const std::string& key, int value)
{
    const Entry entry{key, value};
    SetInts({&entry, 1});
}

bool MemoryStore::SetInts(std::span<const Entry> entries)
{
    _failure = _failingReason;
    if (!_failure.empty())
    {
        return false;
    }
    for (const Entry& entry : entries)
    {
        // A key given twice in one batch ends with its later value.
        _values[std::string(entry.Key)] = entry.Value;
    }
    return true;
}
