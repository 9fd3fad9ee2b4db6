// Shader programs: compiled with the build's GL flavour line in front.
#include "platform/window/ShaderProgram.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace rs {

namespace {

// The compiler's or linker's message for a shader or program.
template <class GetLength, class GetLog>
std::string infoLog(GLuint id, GetLength getLength, GetLog getLog) {
    // The reported length counts the closing null, and is 0 when there is no message. The buffer
    // still gets one zeroed byte then, so reading it as a C string gives an empty text.
    GLint size = 0;
    getLength(id, GL_INFO_LOG_LENGTH, &size);
    std::vector<char> log(static_cast<size_t>(std::max(size, 1)));
    getLog(id, size, nullptr, log.data());
    return log.data();
}

}  // namespace

// A failed build leaves program_ at 0 and the reason in error_, which is how ok() tells the two
// outcomes apart. A GL context must be current before one is constructed.
ShaderProgram::ShaderProgram(std::string name, const char* vertexSource, const char* fragmentSource,
                             const char* defines)
    : name_(std::move(name)) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, defines);
    // A failed vertex stage skips the fragment stage, so error_ keeps the first message.
    GLuint fs = vs == 0 ? 0 : compile(GL_FRAGMENT_SHADER, fragmentSource, defines);
    if (vs == 0 || fs == 0) {
        // GL ignores a delete of shader 0, so this one call covers both failures: compile() has
        // already deleted whichever stage did not compile.
        glDeleteShader(vs);
        return;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        error_ = name_ + " program: " + infoLog(program, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(program);
        return;
    }
    program_ = program;
}

ShaderProgram::~ShaderProgram() {
    if (program_ != 0) {
        glDeleteProgram(program_);
    }
}

GLuint ShaderProgram::compile(GLenum stage, const char* source, const char* defines) {
    GLuint shader = glCreateShader(stage);
    // The prelude has to come first because GLSL allows nothing but comments and white space
    // before its version line.
    const char* parts[3] = {gl::shaderPrelude(), defines, source};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0) {
        error_ = name_ + (stage == GL_VERTEX_SHADER ? " vertex shader: " : " fragment shader: ") +
                 infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLint ShaderProgram::location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it == locations_.end()) {
        // A name the program lacks is stored as -1 too. GL ignores writes to location -1, so
        // setting a uniform that was optimised out does nothing.
        it = locations_.emplace(uniform, glGetUniformLocation(program_, uniform)).first;
    }
    return it->second;
}

void ShaderProgram::set(const char* uniform, float v) {
    // Uniform calls write to the program in use, so use() must come before any set().
    glUniform1f(location(uniform), v);
}

void ShaderProgram::set(const char* uniform, int v) {
    glUniform1i(location(uniform), v);
}

void ShaderProgram::set(const char* uniform, const glm::vec2& v) {
    glUniform2f(location(uniform), v.x, v.y);
}

void ShaderProgram::set(const char* uniform, const glm::vec3& v) {
    glUniform3f(location(uniform), v.x, v.y, v.z);
}

void ShaderProgram::set(const char* uniform, const Color& v) {
    glUniform4f(location(uniform), v.r, v.g, v.b, v.a);
}

void ShaderProgram::set(const char* uniform, const glm::mat4& v) {
    glUniformMatrix4fv(location(uniform), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace rs
