#pragma once

#include "engine/core/FieldValue.h"

#include <fmt/format.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The fields of a type that content may set, by name: a component's scene-set fields or a settings record's fields.
// A type describes them once in `static void Describe(FieldSet<T>& fields)`; fields that content leaves out keep the
// values the type's constructor gave them.
template <typename T>
class FieldSet
{
public:
    using Reader =
        std::function<std::optional<std::string>(T&, const nlohmann::json&, const std::string&, const FieldContext&)>;
    using Remapper = std::function<void(T&, const CloneMap&)>;

    static const FieldSet& Of()
    {
        static const FieldSet fields = []
        {
            FieldSet described;
            T::Describe(described);
            return described;
        }();
        return fields;
    }

    template <typename V>
    void Field(std::string name, V T::*member)
    {
        _entries.push_back(
            {std::move(name),
             [member](T& target, const nlohmann::json& value, const std::string& place, const FieldContext& context)
             { return FieldValue::Read(value, target.*member, place, context); },
             [member](T& target, const CloneMap& map)
             {
                 FieldValue::Remap(target.*member, map);
             }});
    }

    // An enumeration written as the name of one of its members.
    template <typename E>
    void Enum(std::string name, E T::*member, std::vector<std::pair<std::string, E>> names)
    {
        _entries.push_back({std::move(name),
                            [member, names](T& target, const nlohmann::json& value, const std::string& place,
                                            const FieldContext& context) -> std::optional<std::string>
                            {
                                for (const auto& [text, member_value] : names)
                                {
                                    if (value.is_string() && value.get<std::string>() == text)
                                    {
                                        target.*member = member_value;
                                        return std::nullopt;
                                    }
                                }
                                std::string choices;
                                for (const auto& entry : names)
                                {
                                    choices += (choices.empty() ? "\"" : ", \"") + entry.first + "\"";
                                }
                                return context.Fail(place, fmt::format("expected one of {}, found {}", choices,
                                                                       FieldContext::Describe(value)));
                            },
                            {}});
    }

    // A field with a reader of its own (a reference to another kind of asset).
    void Custom(std::string name, Reader reader, Remapper remap = {})
    {
        _entries.push_back({std::move(name), std::move(reader), std::move(remap)});
    }

    // A method that content may call by name (a Button's authored clicks): no arguments, nothing returned. Only a
    // component kind's methods are reachable, through ComponentRegistry.
    void Method(std::string name, void (T::*method)()) { _methods.push_back({std::move(name), method}); }

    // Sets target's fields from the members of object. An unknown member, or a value of the wrong type, fails with one
    // message naming the file and the place (place is object's JSON pointer). Members in skip belong to the caller.
    std::optional<std::string> Read(T& target, const nlohmann::json& object, const std::string& place,
                                    const FieldContext& context,
                                    std::initializer_list<std::string_view> skip = {}) const
    {
        if (!object.is_object())
        {
            return context.Fail(place, fmt::format("expected an object, found {}", FieldContext::Describe(object)));
        }
        for (const auto& [key, value] : object.items())
        {
            if (std::find(skip.begin(), skip.end(), key) != skip.end())
            {
                continue;
            }
            const Entry* entry = Find(key);
            if (!entry)
            {
                return context.Fail(place, fmt::format("unknown field \"{}\"; expected one of {}", key, Names()));
            }
            if (auto error = entry->Read(target, value, fmt::format("{}/{}", place, key), context))
            {
                return error;
            }
        }
        return std::nullopt;
    }

    void Remap(T& target, const CloneMap& map) const
    {
        for (const Entry& entry : _entries)
        {
            if (entry.Remap)
            {
                entry.Remap(target, map);
            }
        }
    }

    std::string Names() const
    {
        if (_entries.empty())
        {
            return "no fields";
        }
        std::string names;
        for (const Entry& entry : _entries)
        {
            names += (names.empty() ? "" : ", ") + entry.Name;
        }
        return names;
    }

    struct MethodEntry
    {
        std::string Name;
        void (T::*Call)();
    };
    const std::vector<MethodEntry>& Methods() const { return _methods; }

private:
    struct Entry
    {
        std::string Name;
        Reader Read;
        Remapper Remap;
    };

    const Entry* Find(std::string_view name) const
    {
        for (const Entry& entry : _entries)
        {
            if (entry.Name == name)
            {
                return &entry;
            }
        }
        return nullptr;
    }

    std::vector<Entry> _entries;
    std::vector<MethodEntry> _methods;
};
