#pragma once

#include <span>
#include <string>
#include <string_view>

// The device's persistent store of 32-bit integers under string keys. Game code reaches the current one through
// Prefs::Store() and never learns how it is kept.
class PersistentStore
{
public:
    // One value of a write that keeps several at once.
    struct Entry
    {
        std::string_view Key;
        int Value;
    };

    virtual ~PersistentStore() = default;

    // A missing key reads as defaultValue.
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    // The value is kept for good once this returns; a failure is logged, never thrown.
    virtual void SetInt(const std::string& key, int value) = 0;
    // Keeps every entry, or none of them when the write fails: values that belong together never part. False, and
    // logged, when the write failed.
    virtual bool SetInts(std::span<const Entry> entries) = 0;
    // Why the latest write failed, in words for the player ("the disk is full"); empty when it succeeded.
    virtual std::string_view SaveFailure() const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    // Deleting a missing key is harmless.
    virtual void DeleteKey(const std::string& key) = 0;
    // Has everything written so far put onto the device's storage soon, without waiting for it.
    virtual void Save() = 0;
};
