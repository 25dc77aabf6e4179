#pragma once

#include <string_view>

// The version of the current OpenGL context as its GL_VERSION string states it: desktop OpenGL ("4.5 (Core Profile)
// Mesa 22.3.6") or OpenGL ES ("OpenGL ES 3.0 (WebGL 2.0)").
struct GlVersion
{
    int Major = 0;
    int Minor = 0;
    bool Es = false;

    static GlVersion Parse(std::string_view text);
    // Needs a current context.
    static GlVersion Current();

    // Whether the renderer's shaders run on it: OpenGL 3.3 or OpenGL ES 3.0 (WebGL2) and later.
    bool RunsRenderer() const { return Es ? Major >= 3 : Major * 10 + Minor >= 33; }
    // The line that opens every shader for this context.
    const char* ShaderVersionLine() const
    {
        return Es ? "#version 300 es\nprecision highp float;" : "#version 330 core";
    }
};
