// Draws ImGui draw lists with the renderer's own GL program: the widgets into their cached
// layer, the labels in the world straight over the 3D view. Only ImGui's drawing and fonts are
// used; its own GL back end and its loader are not.
#pragma once

#include <imgui.h>

#include "platform/window/Gl.h"
#include "platform/window/RenderStats.h"
#include "platform/window/ShaderProgram.h"

namespace rs {

// A rectangle of whole pixels from the top left, as ImGui lays a picture out.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
};

class DrawListRenderer {
public:
    DrawListRenderer();
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    bool ok() const { return program_.ok(); }
    const std::string& error() const { return program_.error(); }

    // Hands the list's vertices to the GPU; every draw until the next upload draws them.
    void upload(const ImDrawList& list);
    // Draws the uploaded list into the bound framebuffer of `width` x `height`, only inside
    // `within`, blended so that the framebuffer's alpha holds the coverage (the colour then is
    // premultiplied by it, ready to be laid over another picture).
    void draw(const ImDrawList& list, int width, int height, const PixelRect& within,
              RenderStats& stats);
    // The same, of only the list's indices from `first`, `count` of them: what the objects in a
    // piece of the picture drew, so redrawing a small piece costs its own triangles.
    void drawRange(const ImDrawList& list, int width, int height, const PixelRect& within,
                   unsigned first, unsigned count, RenderStats& stats);

private:
    // Sets the program and the state every list is drawn with.
    void begin(int width, int height);
    void end();

    ShaderProgram program_;
    GLuint vertexArray_ = 0;
    GLuint vertices_ = 0;
    GLuint indices_ = 0;
};

}  // namespace rs
