/*
 * Calls the callback a bool selects before returning; the negated forms flip the bool and delegate
 * to the plain ones.
 */
#include "kit/core/BooleanExtensions.h"

namespace GorvoGameKit::Extensions
{

void BooleanExtensions::If(bool value, const std::function<void()>& trueLambda)
{
    if (value)
    {
        // An empty function throws std::bad_function_call here, but goes unnoticed when value is
        // false.
        trueLambda();
    }
}

void BooleanExtensions::IfNot(bool value, const std::function<void()>& trueLambda)
{
    If(!value, trueLambda);
}

void BooleanExtensions::IfOrElse(bool value, const std::function<void()>& trueLambda,
                                 const std::function<void()>& falseLamda)
{
    if (value)
    {
        trueLambda();
    }
    else
    {
        falseLamda();
    }
}

void BooleanExtensions::IfNotOrElse(bool value, const std::function<void()>& trueLambda,
                                    const std::function<void()>& falseLamda)
{
    // The callbacks keep their order: false arrives as true and runs trueLambda.
    IfOrElse(!value, trueLambda, falseLamda);
}

} // namespace GorvoGameKit::Extensions
