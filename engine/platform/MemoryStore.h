#pragma once

#include "engine/platform/PersistentStore.h"

#include <string>
#include <unordered_map>

// A store that keeps its values in memory for the life of the object: for tests, and the fallback when no store has
// been set up.
class MemoryStore final : public PersistentStore
{
public:
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override;
    bool SetInts(std::span<const Entry> entries) override;
    std::string_view SaveFailure() const override { return _failure; }
    bool HasKey(const std::string& key) const override { return _values.contains(key); }
    void DeleteKey(const std::string& key) override { _values.erase(key); }
    // Nothing to flush: the values never leave memory.
    void Save() override {}

    // From now on every write fails for this reason and changes nothing; an empty reason lets writes succeed again.
    void FailWrites(std::string reason) { _failingReason = std::move(reason); }

private:
    std::unordered_map<std::string, int> _values;
    std::string _failingReason;
    std::string _failure;
};
