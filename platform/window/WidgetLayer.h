// The widgets' cached layer: a picture of every widget, kept between frames and redrawn only
// where an object drew differently from the frame before (a label's text, a fill, a colour, a
// control shown, hidden, hovered or held), then laid over the 3D view in one draw.
//
// It needs nothing from the widgets but what they drew: a new kind of widget (a minimap, a
// speedometer) is drawn by the painter like any other and redraws only its own pixels when it
// changes, even if that is every frame.
//
// The layer is laid over the picture in one draw of the tiles something was drawn on: the
// software rasteriser then blends only where there are widgets.
#pragma once

#include <vector>

#include "platform/window/DrawListRenderer.h"
#include "platform/window/RenderStats.h"
#include "platform/window/ShaderProgram.h"
#include "platform/window/WidgetPainter.h"

namespace rs {

class WidgetLayer {
public:
    // Above this share of the picture changed, one redraw of all of it is cheaper than many
    // pieces.
    static constexpr double wholeShare = 0.5;
    // At most this many separate pieces; more are joined into the box round them all.
    static constexpr std::size_t maxPieces = 6;
    // The squares, in pixels, that the layer is laid over the picture in.
    static constexpr int tileSize = 32;

    WidgetLayer();
    ~WidgetLayer();
    WidgetLayer(const WidgetLayer&) = delete;
    WidgetLayer& operator=(const WidgetLayer&) = delete;

    bool ok() const { return program_.ok(); }
    const std::string& error() const { return program_.error(); }

    // Brings the layer up to date with what the painter laid out (all of it when `redrawAll`,
    // as after the fonts changed), then lays it over the framebuffer `into`, which is bound
    // after.
    void draw(const WidgetPainter& painter, bool redrawAll, int width, int height, GLuint into,
              DrawListRenderer& drawer, RenderStats& stats);

    // Pixels of the layer the last frame redrew: 0 when nothing changed.
    long redrawnPixels() const { return redrawn_; }

private:
    struct Seen {
        const SceneObject* object;
        std::uint64_t digest;
        PixelRect bounds;
        std::size_t order;
    };

    bool resize(int width, int height);
    // The pieces of the picture that differ from the last frame's; false when the whole of it
    // has to be redrawn.
    bool findChanges(const std::vector<PaintedObject>& painted, int width, int height);
    void addPiece(PixelRect piece, int width, int height);
    void redrawPiece(const WidgetPainter& painter, const PixelRect& piece, int width, int height,
                     DrawListRenderer& drawer, RenderStats& stats);
    // The tiles the painted objects touch, as the corners of the composite's triangles.
    void coverTiles(const std::vector<PaintedObject>& painted, int width, int height);

    ShaderProgram program_;
    GLuint vertexArray_ = 0;
    GLuint tileCorners_ = 0;
    GLuint framebuffer_ = 0;
    GLuint texture_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<char> covered_;
    std::vector<float> corners_;
    // Last frame's objects, by address, with their place in the drawing order.
    std::vector<Seen> seen_;
    std::vector<Seen> next_;
    std::vector<char> matched_;
    std::vector<PixelRect> pieces_;
    long redrawn_ = 0;
};

}  // namespace rs
