#include "engine/platform/MemoryStore.h"

int MemoryStore::GetInt(const std::string& key, int defaultValue) const
{
    auto found = _values.find(key);
    return found == _values.end() ? defaultValue : found->second;
}
