// The GL flavour's version check and shader prelude.
#include "platform/window/Gl.h"

namespace rs::gl {

// Checks the current context against the lowest version this build's GL flavour accepts, and
// supplies the shader header that goes with that flavour.
int contextVersion() {
    return epoxy_gl_version();
}

bool usable(std::string& missing) {
#ifdef RS_GL_ES
    constexpr int needed = 30;
    const bool flavour = !epoxy_is_desktop_gl();
    const char* name = "OpenGL ES 3.0";
#else
    constexpr int needed = 33;
    const bool flavour = epoxy_is_desktop_gl();
    const char* name = "OpenGL 3.3";
#endif
    const int version = contextVersion();
    // A 3.2 context reads as 32 and fails against 33; a context of the other flavour fails
    // whatever its version.
    if (!flavour || version < needed) {
        missing = std::string(name) + " (the context offers " + std::to_string(version / 10) + "." +
                  std::to_string(version % 10) + ")";
        return false;
    }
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
