#pragma once

#include "engine/platform/PersistentStore.h"

#include <unordered_map>

// A store that keeps its values in memory for the life of the object: for tests, and the fallback when no store has
// been set up.
class MemoryStore final : public PersistentStore
{
public:
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override { _values[key] = value; }
    bool HasKey(const std::string& key) const override { return _values.contains(key); }
    void DeleteKey(const std::string& key) override { _values.erase(key); }
    // Nothing to flush: the values never leave memory.
    void Save() override {}

private:
    std::unordered_map<std::string, int> _values;
};
