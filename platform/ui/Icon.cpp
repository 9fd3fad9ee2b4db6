// Icon: the padlock and the arrow, laid out in a unit square and fitted to the rect.
#include "platform/ui/Icon.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Describe.h"

namespace rs {

namespace {

// Draws one of two icons into a ShapeList. Icon::draw() builds a Frame from the rect and the
// rotation, and the shape's function sends its unit-square points through Frame::at(), so the
// shapes hold no position, size or angle of their own. Line widths and radii are lengths, not
// points, and are scaled by side() instead. Each line() or fill() call comes before the points
// that belong to it.
constexpr float pi = 3.14159265358979f;

// Unit-square points (0..1, y down) into the rect's largest centred square, turned about its
// centre.
class Frame {
public:
    Frame(const Rect& r, float degrees)
        : side_(std::min(r.w, r.h)),
          cx_(r.x + r.w / 2),
          cy_(r.y + r.h / 2),
          cos_(std::cos(degrees * pi / 180)),
          sin_(std::sin(degrees * pi / 180)) {}
    Point2 at(float u, float v) const {
        // The offset is turned before the centre is added; with y down, a positive angle turns
        // clockwise. In an unturned 100 x 40 rect at the origin the side is 40, and (1, 0.5) lands
        // on (70, 20).
        const float x = (u - 0.5f) * side_, y = (v - 0.5f) * side_;
        return {cx_ + x * cos_ - y * sin_, cy_ + x * sin_ + y * cos_};
    }
    float side() const { return side_; }

private:
    float side_, cx_, cy_, cos_, sin_;
};

Color darker(const Color& c) {
    return {c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, c.a};
}

void padlock(const Frame& f, const Color& color, ShapeList& out) {
    // The shackle: a half ring over the body.
    out.line(color, f.side() * 0.12f);
    // Thirteen points run from (0.26, 0.46) over the top at (0.5, 0.16) to (0.74, 0.46). Both ends
    // lie just inside the body, whose top edge is at 0.44, so no gap shows.
    for (int i = 0; i <= 12; ++i) {
        const float a = pi * static_cast<float>(i) / 12.0f;
        out.point(f.at(0.5f - 0.24f * std::cos(a), 0.46f - 0.3f * std::sin(a)));
    }
    out.fill(color);
    for (const auto& [u, v] :
         {std::pair{0.14f, 0.44f}, {0.86f, 0.44f}, {0.86f, 0.94f}, {0.14f, 0.94f}}) {
        out.point(f.at(u, v));
    }
    out.disc(f.at(0.5f, 0.64f), f.side() * 0.08f, darker(color));
    // The keyhole's slot starts at 0.66, inside the disc that reaches down to 0.72, so the two
    // join.
    out.fill(darker(color));
    for (const auto& [u, v] :
         {std::pair{0.47f, 0.66f}, {0.53f, 0.66f}, {0.55f, 0.82f}, {0.45f, 0.82f}}) {
        out.point(f.at(u, v));
    }
}

void arrow(const Frame& f, const Color& color, ShapeList& out) {
    out.fill(color);
    for (const auto& [u, v] : {std::pair{0.5f, 0.04f}, {0.92f, 0.52f}, {0.08f, 0.52f}}) {
        out.point(f.at(u, v));
    }
    // The shaft starts at 0.5, above the head's base at 0.52, so the overlap leaves no seam.
    out.fill(color);
    for (const auto& [u, v] :
         {std::pair{0.36f, 0.5f}, {0.64f, 0.5f}, {0.64f, 0.96f}, {0.36f, 0.96f}}) {
        out.point(f.at(u, v));
    }
}

}  // namespace

void Icon::describe(Describe<Icon>& d) {
    d.bind("shape", &Icon::shape)
        .optional()
        .rule("shape", "must be padlock or arrow",
              [](const Icon& i) { return i.shape == "padlock" || i.shape == "arrow"; })
        .bind("rect", &Icon::rect)
        .range(-100000, 100000)
        .bind("color", &Icon::color)
        .optional()
        .bind("rotation", &Icon::rotation)
        .optional()
        .range(-3600, 3600);
}

void Icon::draw(ShapeList& out) const {
    const Frame frame(rect, rotation);
    if (shape == "padlock") {
        padlock(frame, color, out);
    } else {
        arrow(frame, color, out);
    }
}

}  // namespace rs
