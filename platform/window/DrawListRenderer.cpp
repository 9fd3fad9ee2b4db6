// ImGui draw lists on GL: one program, the list's clip rectangles as scissors.
#include "platform/window/DrawListRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

namespace rs {

namespace {

// Turns an ImGui draw list into GL draw calls in two stages. The upload copies vertices and
// indices into buffers tied to one vertex array; drawing then walks the list's commands, cuts each
// to the wanted index range and pixel rectangle, and issues what is left. The commands are read
// from the list passed to the draw, but the geometry comes from the last upload, so both must be
// given the same list.
constexpr const char* listVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* listFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace

DrawListRenderer::DrawListRenderer() : program_("widgets", listVertex, listFragment) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    // The vertex array records the attribute layout, the vertex buffer each attribute reads and
    // the index buffer binding, so drawing later needs only this one bind.
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          gl::attributeOffset(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          gl::attributeOffset(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          gl::attributeOffset(offsetof(ImDrawVert, col)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBindVertexArray(0);
}

DrawListRenderer::~DrawListRenderer() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertices_);
    glDeleteBuffers(1, &indices_);
}

void DrawListRenderer::upload(const ImDrawList& list) {
    // The index buffer binding belongs to the vertex array, so this bind must precede the index
    // upload; the vertex buffer's does not and is bound by itself.
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size * sizeof(ImDrawVert)),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.IdxBuffer.Size * sizeof(ImDrawIdx)),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    glBindVertexArray(0);
}

void DrawListRenderer::draw(const ImDrawList& list, int width, int height, const PixelRect& within,
                            RenderStats& stats) {
    drawRange(list, width, height, within, 0, static_cast<unsigned>(list.IdxBuffer.Size), stats);
}

void DrawListRenderer::begin(int width, int height) {
    program_.use();
    // Top is 0 and bottom is the height, so y grows downwards as in ImGui's coordinates.
    program_.set("uProjection", glm::orthoRH_NO(0.0f, static_cast<float>(width),
                                                static_cast<float>(height), 0.0f, -1.0f, 1.0f));
    program_.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that it adds up as coverage: two layers of alpha 0.5 over an
    // empty pixel give 0.5, then 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glBindVertexArray(vertexArray_);
}

// Depth testing and face culling stay off; whatever draws next with them must enable them itself.
void DrawListRenderer::end() {
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

void DrawListRenderer::drawRange(const ImDrawList& list, int width, int height,
                                 const PixelRect& within, unsigned first, unsigned count,
                                 RenderStats& stats) {
    // Returns before any GL state is touched.
    if (within.empty() || count == 0 || list.CmdBuffer.Size == 0 || !program_.ok()) {
        return;
    }
    begin(width, height);
    constexpr GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    const unsigned last = first + count;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        // The part of the range this command draws, with its texture.
        const unsigned from = std::max(first, cmd.IdxOffset);
        // With first 30 and count 60, a command holding indices 60 to 119 draws 60 to 89, which is
        // 10 triangles.
        const unsigned to = std::min(last, cmd.IdxOffset + cmd.ElemCount);
        // Rounds outwards, so partly covered edge pixels are kept: 10.4 to 20.2 becomes 10 to 21.
        const int x0 = std::max(within.x0, static_cast<int>(std::floor(cmd.ClipRect.x)));
        const int y0 = std::max(within.y0, static_cast<int>(std::floor(cmd.ClipRect.y)));
        const int x1 = std::min(within.x1, static_cast<int>(std::ceil(cmd.ClipRect.z)));
        const int y1 = std::min(within.y1, static_cast<int>(std::ceil(cmd.ClipRect.w)));
        // Also keeps negative sizes from glScissor, which rejects them, and the unsigned count
        // below from wrapping.
        if (to <= from || x1 <= x0 || y1 <= y0) {
            continue;
        }
        // GL counts rows from the bottom.
        glScissor(x0, height - y1, x1 - x0, y1 - y0);
        glBindTexture(GL_TEXTURE_2D,
                      static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.TextureId)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(to - from), indexType,
                       gl::attributeOffset(from * sizeof(ImDrawIdx)));
        stats.add((to - from) / 3);
    }
    end();
}

}  // namespace rs
