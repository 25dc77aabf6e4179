#pragma once

#include "kit/core/Option.h"

namespace GorvoGameKit::Extensions
{

// Options from dictionaries: any associative container with find and mapped_type (std::map, std::unordered_map).
class OptionDictionaryExtensions
{
public:
    OptionDictionaryExtensions() = delete;

    // A Some of the stored value when the key is present (even an empty reference), a None otherwise.
    template <typename Dictionary, typename Key>
    static Core::Option<typename Dictionary::mapped_type> TryGetValue(const Dictionary& dictionary, const Key& key)
    {
        const auto found = dictionary.find(key);
        if (found == dictionary.end())
        {
            return Core::NoneMarker::Value;
        }
        return Core::Option<typename Dictionary::mapped_type>(found->second);
    }
};

} // namespace GorvoGameKit::Extensions
