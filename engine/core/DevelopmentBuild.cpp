/*
 * A process-wide override, when set, wins over the flag compiled in here.
 */
#include "engine/core/DevelopmentBuild.h"

namespace
{
#ifdef PINROLL_DEVELOPMENT_BUILD
constexpr bool BuiltAsDevelopment = true;
#else
constexpr bool BuiltAsDevelopment = false;
#endif

std::optional<bool>& OverrideValue()
{
    static std::optional<bool> value;
    return value;
}
} // namespace

bool DevelopmentBuild::IsOn()
{
    return OverrideValue().value_or(BuiltAsDevelopment);
}

void DevelopmentBuild::Override(std::optional<bool> value)
{
    // Passing nullopt brings the compiled-in flag back into effect.
    OverrideValue() = value;
}
