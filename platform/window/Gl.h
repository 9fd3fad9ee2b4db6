// OpenGL for the renderer: libepoxy resolves the entry points of whichever context is current.
// The renderer keeps to the calls OpenGL ES 3.0 shares with desktop OpenGL 3.3, so a phone
// build changes the context and the shader prelude, not the code.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace rs::gl {

// The context's OpenGL version times ten (33 for 3.3).
int contextVersion();
// True when the current context offers what the renderer needs; else false with what it lacks.
bool usable(std::string& missing);

// The shader language line and precision a program starts with on this build's GL flavour.
const char* shaderPrelude();

// A vertex attribute's byte offset in its buffer, in the pointer form VertexAttribPointer takes.
inline const void* attributeOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

}  // namespace rs::gl
