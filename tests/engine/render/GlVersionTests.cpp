/*
 * Checks how GlVersion parses GL_VERSION text, which versions it accepts for the renderer, and the
 * shader header it picks for desktop GL and for ES.
 */
#include "engine/render/GlVersion.h"

#include <gtest/gtest.h>

namespace
{
// The lowest version accepted depends on the Es flag: desktop 3.1 is refused while ES 3.0 passes.
// Text without a readable number gives 0.0, not ES, even when it starts with "OpenGL ES".
TEST(GlVersionTests, ReadsDesktopAndEsVersionStringsAndWhetherTheRendererRunsOnThem)
{
    // GL_VERSION text, then what it reads as and whether the renderer's shaders run on it.
    const struct
    {
        const char* Text;
        int Major;
        int Minor;
        bool Es;
        bool RunsRenderer;
    } cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", 4, 5, false, true},
        {"3.3.0 NVIDIA 535.54", 3, 3, false, true},
        {"3.1 Mesa 22.3.6", 3, 1, false, false},
        {"OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))", 3, 0, true, true},
        {"OpenGL ES 3.2 Mesa 22.3.6", 3, 2, true, true},
        {"OpenGL ES 2.0 (WebGL 1.0)", 2, 0, true, false},
        {"", 0, 0, false, false},
        {"OpenGL ES", 0, 0, false, false},
        {"four point five", 0, 0, false, false},
    };
    for (const auto& c : cases)
    {
        // Names the failing row, as the checks below do not stop the loop.
        SCOPED_TRACE(c.Text);
        const GlVersion version = GlVersion::Parse(c.Text);
        EXPECT_EQ(version.Major, c.Major);
        EXPECT_EQ(version.Minor, c.Minor);
        EXPECT_EQ(version.Es, c.Es);
        EXPECT_EQ(version.RunsRenderer(), c.RunsRenderer);
    }
}

TEST(GlVersionTests, EsShadersOpenWithTheEsVersionAndADefaultPrecision)
{
    EXPECT_STREQ(GlVersion::Parse("4.5 (Core Profile) Mesa").ShaderVersionLine(), "#version 330 core");
    // GLSL wants #version first, so the precision follows on its own line; ES fragment shaders
    // have no default for float.
    EXPECT_STREQ(GlVersion::Parse("OpenGL ES 3.0 (WebGL 2.0)").ShaderVersionLine(),
                 "#version 300 es\nprecision highp float;");
}
} // namespace
