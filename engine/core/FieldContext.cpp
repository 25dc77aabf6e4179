/*
 * Formats messages about content values, showing an empty place, the root, as a slash.
 */
#include "engine/core/FieldContext.h"

#include <fmt/format.h>

std::string FieldContext::Fail(const std::string& place, const std::string& what) const
{
    return fmt::format("{}: {}: {}", File, place.empty() ? "/" : place, what);
}

std::string FieldContext::Describe(const nlohmann::json& value)
{
    std::string text = value.dump();
    if (text.size() > 40)
    {
        // A 50-byte dump keeps its first 37 bytes plus three dots, 40 in all.
        text = text.substr(0, 37) + "...";
    }
    return text;
}
