// Vector widgets: widgets that draw themselves as lines, filled shapes and discs inside their
// rect (an icon, a minimap), so any renderer can draw them and a test can read what they show.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

struct Point2 {
    float x = 0, y = 0;
};

// What a vector widget draws, in canvas pixels of the reference layout (as its rect), y down.
// Kept by its drawer between frames: clearing keeps the buffers, so a widget drawn every frame
// allocates nothing once they have grown.
class ShapeList {
public:
    enum class Kind { Line, Fill, Disc };
    struct Shape {
        Kind kind = Kind::Line;
        Color color;
        // A line's width; a disc's radius.
        float size = 1;
        bool closed = false;
        std::uint32_t first = 0, count = 0;
    };

    void clear() {
        shapes_.clear();
        points_.clear();
    }
    // Points are added one by one after the shape they belong to.
    void line(const Color& color, float width, bool closed = false) {
        begin({Kind::Line, color, width, closed});
    }
    // A convex polygon.
    void fill(const Color& color) { begin({Kind::Fill, color, 0, true}); }
    void disc(Point2 centre, float radius, const Color& color) {
        begin({Kind::Disc, color, radius, false});
        point(centre);
    }
    void point(Point2 p) {
        points_.push_back(p);
        ++shapes_.back().count;
    }

    std::span<const Shape> shapes() const { return shapes_; }
    std::span<const Point2> pointsOf(const Shape& s) const {
        return std::span<const Point2>(points_).subspan(s.first, s.count);
    }

private:
    void begin(Shape s) {
        s.first = static_cast<std::uint32_t>(points_.size());
        s.count = 0;
        shapes_.push_back(s);
    }

    std::vector<Shape> shapes_;
    std::vector<Point2> points_;
};

class VectorWidget : public Component {
public:
    // Drawn within it, and clipped to it.
    Rect rect;

    // Adds this frame's picture to `out`.
    virtual void draw(ShapeList& out) const = 0;
};

}  // namespace rs
