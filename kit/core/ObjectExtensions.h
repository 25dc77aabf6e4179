#pragma once

#include "kit/core/NullableReference.h"

#include <functional>

namespace GorvoGameKit::Extensions
{

// Runs a callback depending on whether a reference is empty (see NullableReference): exactly one of the two
// callbacks, or none for the one-callback forms. A plain value is never empty.
class ObjectExtensions
{
public:
    ObjectExtensions() = delete;

    template <typename T>
    static void NotNull(const T& value, const std::function<void()>& trueLambda)
    {
        if (!Core::IsEmptyReference(value))
        {
            trueLambda();
        }
    }

    template <typename T>
    static void NotNullOrElse(const T& value, const std::function<void()>& trueLambda,
                              const std::function<void()>& falseLambda)
    {
        Core::IsEmptyReference(value) ? falseLambda() : trueLambda();
    }

    template <typename T>
    static void Null(const T& value, const std::function<void()>& trueLambda)
    {
        if (Core::IsEmptyReference(value))
        {
            trueLambda();
        }
    }

    template <typename T>
    static void NullOrElse(const T& value, const std::function<void()>& trueLambda,
                           const std::function<void()>& falseLambda)
    {
        Core::IsEmptyReference(value) ? trueLambda() : falseLambda();
    }
};

} // namespace GorvoGameKit::Extensions
