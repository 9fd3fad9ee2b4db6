// A linked GLSL program with its uniforms looked up by name once.
#pragma once

#include <map>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Types.h"
#include "platform/window/Gl.h"

namespace rs {

class ShaderProgram {
public:
    // Both sources start after the version line, which the build's GL flavour supplies, and
    // `defines` (lines of #define), which choose one variant of a shared source.
    ShaderProgram(std::string name, const char* vertexSource, const char* fragmentSource,
                  const char* defines = "");
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool ok() const { return program_ != 0; }
    // The compiler's or linker's message when the program could not be built.
    const std::string& error() const { return error_; }

    void use() const { glUseProgram(program_); }
    void set(const char* uniform, float v);
    void set(const char* uniform, int v);
    void set(const char* uniform, const glm::vec2& v);
    void set(const char* uniform, const glm::vec3& v);
    void set(const char* uniform, const Color& v);
    void set(const char* uniform, const glm::mat4& v);

private:
    GLint location(const char* uniform);
    GLuint compile(GLenum stage, const char* source, const char* defines);

    std::string name_;
    std::string error_;
    GLuint program_ = 0;
    std::map<std::string, GLint, std::less<>> locations_;
};

}  // namespace rs
