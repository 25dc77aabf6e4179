/*
 * Reads the major and minor numbers from the driver's version string; a missing or malformed
 * string yields 0.0, which RunsRenderer rejects.
 */
#include "engine/render/GlVersion.h"

#include "engine/render/Gl.h"

#include <charconv>

GlVersion GlVersion::Parse(std::string_view text)
{
    GlVersion version;
    constexpr std::string_view EsPrefix = "OpenGL ES ";
    if (text.starts_with(EsPrefix))
    {
        version.Es = true;
        text.remove_prefix(EsPrefix.size());
    }
    const char* end = text.data() + text.size();
    const auto [dot, majorError] = std::from_chars(text.data(), end, version.Major);
    // Parsing stops at the first non-digit, so whatever follows the minor number is ignored.
    if (majorError != std::errc{} || dot == end || *dot != '.' ||
        std::from_chars(dot + 1, end, version.Minor).ec != std::errc{})
    {
        // A fresh value also drops the Es flag and major number already stored.
        return {};
    }
    return version;
}

GlVersion GlVersion::Current()
{
    const GLubyte* text = glGetString(GL_VERSION);
    return text ? Parse(reinterpret_cast<const char*>(text)) : GlVersion{};
}
