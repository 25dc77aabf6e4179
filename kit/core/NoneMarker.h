#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>

namespace GorvoGameKit::Core
{

template <typename T>
class Option;

// The shared empty marker: NoneMarker::Value converts into an empty option of any type (Option<int> count =
// NoneMarker::Value). It is spelled NoneMarker because None is the name of the typed empty form, None<T>.
class NoneMarker
{
public:
    static const NoneMarker Value;

    constexpr bool operator==(const NoneMarker&) const = default;

    // Equality with a value of any type, as with a plain object: true for the marker and for every empty option,
    // whatever its content type; false for anything else.
    template <typename U>
    bool Equals([[maybe_unused]] const U& other) const
    {
        if constexpr (std::is_same_v<U, NoneMarker>)
        {
            return true;
        }
        else if constexpr (requires(const U* option) { OptionOf(option); })
        {
            return other.IsNone();
        }
        else
        {
            return false;
        }
    }

    std::string ToString() const { return "None"; }

private:
    constexpr NoneMarker() = default;

    // Only its overload resolution is used: it accepts Option<X> and the forms derived from it, for any X.
    template <typename X>
    static void OptionOf(const Option<X>* option);
};

inline constexpr NoneMarker NoneMarker::Value{};

} // namespace GorvoGameKit::Core

// Every empty option hashes to 0, and so does the marker.
template <>
struct std::hash<GorvoGameKit::Core::NoneMarker>
{
    std::size_t operator()(const GorvoGameKit::Core::NoneMarker&) const { return 0; }
};
