#pragma once

#include <string>

// The device's persistent store of 32-bit integers under string keys. Game code reaches the current one through
// Prefs::Store() and never learns how it is kept.
class PersistentStore
{
public:
    virtual ~PersistentStore() = default;

    // A missing key reads as defaultValue.
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    // The value is kept for good once this returns; a failure is logged, never thrown.
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    // Deleting a missing key is harmless.
    virtual void DeleteKey(const std::string& key) = 0;
    // Forces everything written so far onto the device's storage.
    virtual void Save() = 0;
};
