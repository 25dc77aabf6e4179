#pragma once

#include "engine/core/Result.h"
#include "engine/render/Gl.h"

#include <memory>
#include <string>
#include <string_view>

// A linked pair of vertex and fragment shaders. The sources leave out their first line, the version line, which the
// renderer picks once for the context (desktop GL 3.3 or OpenGL ES 3.0), so that one text serves both.
class ShaderProgram
{
public:
    // Compiles and links; a failure says which stage failed and what the driver reported.
    static Result<std::unique_ptr<ShaderProgram>> Build(std::string_view versionLine, std::string_view vertexSource,
                                                        std::string_view fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Use() const { glUseProgram(_program); }
    // The location of a uniform, -1 when the program has none by that name (setting -1 is ignored by GL). Look it up
    // once, not every frame.
    GLint Uniform(const char* name) const { return glGetUniformLocation(_program, name); }

private:
    explicit ShaderProgram(GLuint program) : _program(program) {}

    GLuint _program;
};
