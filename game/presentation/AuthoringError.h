#pragma once

#include "engine/core/WeakRef.h"

#include <string_view>

class Component;

// Reports what a screen template got wrong: a scene reference left empty that a component cannot work without, a
// tile that cannot bounce, a text that cannot be read. Each is one error line naming the component kind and its
// object; the component then skips whatever needs the missing piece instead of failing.
class AuthoringError
{
public:
    AuthoringError() = delete;

    // True when reference is set; otherwise logs `<kind> "<object>": <field> is not set` and returns false.
    template <typename T>
    static bool CheckSet(const WeakRef<T>& reference, const Component& owner, std::string_view kind,
                         std::string_view field)
    {
        if (reference)
        {
            return true;
        }
        ReportUnset(owner, kind, field);
        return false;
    }

    static void ReportUnset(const Component& owner, std::string_view kind, std::string_view field);
    // Logs `<kind> "<object>": <problem>`.
    static void Report(const Component& owner, std::string_view kind, std::string_view problem);
};
