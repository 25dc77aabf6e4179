#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace GorvoGameKit::Core
{

// Which types stand for references that may refer to no object: raw pointers, std::shared_ptr, std::unique_ptr and
// std::function (a callback may be empty). Every other type is a plain value, which is never empty. Another handle
// type joins by specialising IsNullableReferenceType; it must compare with nullptr.
template <typename T>
inline constexpr bool IsNullableReferenceType = std::is_pointer_v<T> || std::is_null_pointer_v<T>;

template <typename T>
inline constexpr bool IsNullableReferenceType<std::shared_ptr<T>> = true;

template <typename T, typename Deleter>
inline constexpr bool IsNullableReferenceType<std::unique_ptr<T, Deleter>> = true;

template <typename Signature>
inline constexpr bool IsNullableReferenceType<std::function<Signature>> = true;

template <typename T>
concept NullableReference = IsNullableReferenceType<std::remove_cv_t<T>>;

// True for an empty reference; always false for a plain value.
template <typename T>
constexpr bool IsEmptyReference([[maybe_unused]] const T& value)
{
    if constexpr (NullableReference<T>)
    {
        return value == nullptr;
    }
    else
    {
        return false;
    }
}

} // namespace GorvoGameKit::Core
