/*
 * Turns JSON content into typed C++ values, with the conversion chosen at compile time from the
 * type of the destination. Read returns nothing on success and otherwise the error built by the
 * context. Lists call Read again for each element and extend the place by "/index", so a failure
 * deep inside nested lists names the exact element. Weak references are resolved by FindObject
 * against the template root, so they first point into the template itself. Once a copy of the
 * template exists, Remap walks the same weak references and lists and redirects them.
 */
#pragma once

#include "engine/core/CloneMap.h"
#include "engine/core/FieldContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/core/WeakRef.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class Template;
class TemplateLibrary;

// Reading one content value of a C++ type from JSON, strictly: a value of the wrong JSON type fails with what was
// expected. Supported: bool, int, float, std::string, Vector2/3/4, Quaternion (Euler angles in degrees), references
// to objects, transforms or components of the same template (a path of child names from the template root, "" for
// the root itself), templates (a resource path) and lists of all of these.
class FieldValue
{
public:
    template <typename V>
    static std::optional<std::string> Read(const nlohmann::json& value, V& out, const std::string& place,
                                           const FieldContext& context);

    // References of a copied component point into the template: map them onto the copy.
    template <typename V>
    static void Remap(V& value, const CloneMap& map)
    {
        // Types that are neither a weak reference nor a list match no branch and stay as they are.
        // Lists recurse, so references in nested lists are mapped too.
        if constexpr (IsWeakRef<V>::value)
        {
            map.Remap(value);
        }
        else if constexpr (IsVector<V>::value)
        {
            for (auto& item : value)
            {
                Remap(item, map);
            }
        }
    }

    static std::optional<std::string> ReadTemplate(const nlohmann::json& value, const Template*& out,
                                                   const std::string& place, const FieldContext& context);
    static const GameObject* FindObject(const FieldContext& context, const std::string& path);

    // Recognises weak references at compile time. Target is the type referred to, and Read uses it
    // to decide whether to store the object, its transform or one of its components.
    template <typename V>
    struct IsWeakRef : std::false_type
    {
    };
    template <typename R>
    struct IsWeakRef<WeakRef<R>> : std::true_type
    {
        using Target = R;
    };
    template <typename V>
    struct IsVector : std::false_type
    {
    };
    template <typename I>
    struct IsVector<std::vector<I>> : std::true_type
    {
        using Item = I;
    };

private:
    // A whole number from INT_MIN to INT_MAX. Numbers above INT64_MAX are held unsigned and would wrap if read signed.
    static bool FitsInt(const nlohmann::json& value)
    {
        // This case must come first, because is_number_integer is also true for unsigned numbers.
        // Read as signed, 18446744073709551615 would turn into -1 and pass the range check below;
        // compared unsigned with 2147483647 it is refused.
        if (value.is_number_unsigned())
        {
            return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
        }
        // A number written with a fraction, such as 2.0, is held as floating point and is refused
        // here even though its value is whole.
        return value.is_number_integer() && value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
               value.get<std::int64_t>() <= std::numeric_limits<int>::max();
    }
    // A number that a float holds without becoming infinite (converting a larger double is undefined).
    static bool FitsFloat(const nlohmann::json& value)
    {
        // The value must already be known to be a number, since get<double> throws for other JSON
        // types. For example, 1e39 fits a double but exceeds the float maximum of about 3.4e38, so
        // it is refused.
        return std::abs(value.get<double>()) <= std::numeric_limits<float>::max();
    }
    static constexpr const char* FloatRange = "a number from -3.4e38 to 3.4e38";

    template <int N>
    static std::optional<std::string> ReadNumbers(const nlohmann::json& value, float* out, const std::string& place,
                                                  const FieldContext& context)
    {
        // The length must match exactly: for three numbers, both [1, 2] and [1, 2, 3, 4] fail. The
        // types of all elements are checked before the loop, so FitsFloat meets nothing but
        // numbers there.
        if (!value.is_array() || value.size() != N ||
            !std::all_of(value.begin(), value.end(), [](const nlohmann::json& item) { return item.is_number(); }))
        {
            return context.Fail(
                place, fmt::format("expected an array of {} numbers, found {}", N, FieldContext::Describe(value)));
        }
        for (std::size_t i = 0; i < N; ++i)
        {
            // A range error names the element, as in "place/2" for the third one. Elements are
            // stored as they pass, so by then the first two are already in out.
            if (!FitsFloat(value[i]))
            {
                return context.Fail(fmt::format("{}/{}", place, i),
                                    fmt::format("expected {}, found {}", FloatRange, FieldContext::Describe(value[i])));
            }
            out[i] = value[i].get<float>();
        }
        return std::nullopt;
    }
};

template <typename V>
std::optional<std::string> FieldValue::Read(const nlohmann::json& value, V& out, const std::string& place,
                                            const FieldContext& context)
{
    const auto expected = [&](const char* what)
    {
        return context.Fail(place, fmt::format("expected {}, found {}", what, FieldContext::Describe(value)));
    };
    if constexpr (std::is_same_v<V, bool>)
    {
        if (!value.is_boolean())
        {
            return expected("true or false");
        }
        out = value.get<bool>();
    }
    else if constexpr (std::is_same_v<V, int>)
    {
        if (!FitsInt(value))
        {
            return expected("a whole number");
        }
        out = value.get<int>();
    }
    else if constexpr (std::is_same_v<V, float>)
    {
        if (!value.is_number())
        {
            return expected("a number");
        }
        if (!FitsFloat(value))
        {
            return expected(FloatRange);
        }
        out = value.get<float>();
    }
    else if constexpr (std::is_same_v<V, std::string>)
    {
        if (!value.is_string())
        {
            return expected("a text");
        }
        out = value.get<std::string>();
    }
    else if constexpr (std::is_same_v<V, Vector2> || std::is_same_v<V, Vector3> || std::is_same_v<V, Vector4>)
    {
        // The components lie next to each other in memory, so the vector is filled as an array of
        // V::length() floats.
        return ReadNumbers<V::length()>(value, &out[0], place, context);
    }
    else if constexpr (std::is_same_v<V, Quaternion>)
    {
        // The angles go into a local first, so a failed read leaves out unchanged. For [0, 90, 0]
        // the y angle becomes about 1.571 radians before the quaternion is built.
        Vector3 degrees{0.0f};
        if (auto error = ReadNumbers<3>(value, &degrees[0], place, context))
        {
            return error;
        }
        out = Quaternion(glm::radians(degrees));
    }
    else if constexpr (std::is_same_v<V, const Template*>)
    {
        return ReadTemplate(value, out, place, context);
    }
    else if constexpr (IsWeakRef<V>::value)
    {
        using Target = typename IsWeakRef<V>::Target;
        // Null is a valid value that clears the reference, so it has to be accepted before the
        // check for a string.
        if (value.is_null())
        {
            out.Reset();
            return std::nullopt;
        }
        if (!value.is_string())
        {
            return expected("a path of an object in this template");
        }
        const GameObject* object = FindObject(context, value.get<std::string>());
        if (!object)
        {
            return context.Fail(place,
                                fmt::format("\"{}\" names no object of this template", value.get<std::string>()));
        }
        // FindObject gives const access, while the weak references are built from mutable
        // pointers. Read itself changes nothing on the object.
        auto* target = const_cast<GameObject*>(object);
        if constexpr (std::is_same_v<Target, GameObject>)
        {
            out = WeakRef<GameObject>(target);
        }
        else if constexpr (std::is_same_v<Target, Transform>)
        {
            out = WeakRef<Transform>(&target->GetTransform());
        }
        else
        {
            // GetComponent returns the first match that is not marked for destruction, so with
            // several components of this kind on the object the reference goes to the earliest
            // one.
            Target* component = target->GetComponent<Target>();
            if (!component)
            {
                return context.Fail(place, fmt::format("the object \"{}\" has no component of the expected kind",
                                                       value.get<std::string>()));
            }
            out = WeakRef<Target>(component);
        }
    }
    else if constexpr (IsVector<V>::value)
    {
        if (!value.is_array())
        {
            return expected("an array");
        }
        // Elements are read into a local list that replaces out only when each one has succeeded,
        // so an error midway keeps the old contents. An empty array gives an empty list.
        V items(value.size());
        for (std::size_t i = 0; i < value.size(); ++i)
        {
            if (auto error = Read(value[i], items[i], fmt::format("{}/{}", place, i), context))
            {
                return error;
            }
        }
        out = std::move(items);
    }
    else
    {
        // The condition depends on V, so it is evaluated only for a type that reaches this branch.
        // A plain false could stop the build even for supported types.
        static_assert(sizeof(V) == 0, "FieldValue: this type cannot be read from content");
    }
    return std::nullopt;
}
