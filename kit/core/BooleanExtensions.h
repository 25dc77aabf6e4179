#pragma once

#include <functional>

namespace GorvoGameKit::Extensions
{

// Runs a callback depending on a bool: exactly one of the two callbacks, or none for the one-callback forms.
class BooleanExtensions
{
public:
    BooleanExtensions() = delete;

    static void If(bool value, const std::function<void()>& trueLambda);
    static void IfNot(bool value, const std::function<void()>& trueLambda);
    static void IfOrElse(bool value, const std::function<void()>& trueLambda, const std::function<void()>& falseLamda);

    // Runs trueLambda when value is false, falseLamda when it is true.
    static void IfNotOrElse(bool value, const std::function<void()>& trueLambda,
                            const std::function<void()>& falseLamda);
};

} // namespace GorvoGameKit::Extensions
