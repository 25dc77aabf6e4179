/*
 * Turns two shader texts into a linked GL program, or into an error message holding the driver's
 * log. Build compiles the vertex stage, then the fragment stage, and links them only when both
 * succeeded; the first failure ends the work and deletes the GL objects made so far. A successful
 * program belongs to the returned object, whose destructor deletes it, so the GL context must
 * still be current then.
 */
#include "engine/render/ShaderProgram.h"

#include <fmt/format.h>

#include <vector>

namespace
{
std::string InfoLog(GLuint object, bool isProgram)
{
    // GL counts the closing zero in this length and gives 0 when there is no log. The buffer
    // therefore has at least one zeroed byte, and an empty log comes back as "".
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
              : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(std::size_t(std::max(length, 1)), '\0');
    isProgram ? glGetProgramInfoLog(object, length, nullptr, text.data())
              : glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

// The compiled shader, or 0 with the driver's message in error.
GLuint Compile(GLenum stage, std::string_view versionLine, std::string_view source, std::string& error)
{
    const GLuint shader = glCreateShader(stage);
    // The views need not end in a zero, so their lengths go along with the pointers. The separate
    // newline keeps the version directive on a line of its own.
    const char* parts[] = {versionLine.data(), "\n", source.data()};
    const GLint lengths[] = {GLint(versionLine.size()), 1, GLint(source.size())};
    glShaderSource(shader, 3, parts, lengths);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
    {
        error = fmt::format("the {} shader does not compile: {}", stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
                            InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

Result<std::unique_ptr<ShaderProgram>> ShaderProgram::Build(std::string_view versionLine, std::string_view vertexSource,
                                                            std::string_view fragmentSource)
{
    std::string error;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, versionLine, vertexSource, error);
    // Skipped when the vertex stage failed, so error keeps that stage's message. The single test
    // of fragment then covers both failures, and glDeleteShader ignores a vertex of 0.
    const GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, versionLine, fragmentSource, error) : 0;
    if (!fragment)
    {
        glDeleteShader(vertex);
        return Result<std::unique_ptr<ShaderProgram>>::Failure(error);
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // A shader still attached is only marked for deletion here; GL frees it when the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        error = fmt::format("the shaders do not link: {}", InfoLog(program, true));
        glDeleteProgram(program);
        return Result<std::unique_ptr<ShaderProgram>>::Failure(error);
    }
    return std::unique_ptr<ShaderProgram>(new ShaderProgram(program));
}

ShaderProgram::~ShaderProgram()
{
    glDeleteProgram(_program);
}
