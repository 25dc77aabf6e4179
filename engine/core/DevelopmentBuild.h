#pragma once

#include <optional>

// The development-build flag: on in development builds (PINROLL_DEVELOPMENT_BUILD), off in release builds.
// Tests may override it to exercise both kinds of build from one binary.
class DevelopmentBuild
{
public:
    static bool IsOn();
    static void Override(std::optional<bool> value);
};
