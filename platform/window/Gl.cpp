// OpenGL entry points, looked up once the window's context is current.
#include "platform/window/Gl.h"

namespace rs::gl {

#define RS_GL_DEFINE(type, name) type name = nullptr;
RS_GL_FUNCTIONS(RS_GL_DEFINE)
#undef RS_GL_DEFINE

bool load(void* (*lookup)(const char*), std::string& missing) {
#define RS_GL_LOOKUP(type, name)                       \
    name = reinterpret_cast<type>(lookup("gl" #name)); \
    if (name == nullptr) {                             \
        missing = "gl" #name;                          \
        return false;                                  \
    }
    RS_GL_FUNCTIONS(RS_GL_LOOKUP)
#undef RS_GL_LOOKUP
    return true;
}

const char* shaderPrelude() {
#ifdef RS_GL_ES
    return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
#else
    return "#version 330 core\n";
#endif
}

}  // namespace rs::gl
