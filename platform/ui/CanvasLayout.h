// The canvas the widgets are laid out on: the 1280 x 720 reference canvas scaled by one factor for
// both axes, and the anchors that place each widget against the canvas the screen makes of it.
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/core/Types.h"

namespace rs {

// Where a widget holds on to the canvas when the screen's aspect gives it room to spare: a
// corner, the middle of an edge, the centre; both side edges along the top or the bottom,
// growing with the canvas's width (a band across the screen); or all four edges, growing with
// the canvas (a full-screen picture).
enum class AnchorPoint {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
    TopStretch,
    BottomStretch,
    Stretch
};

// "topLeft", "top", "topRight", "left", "center", "right", "bottomLeft", "bottom",
// "bottomRight", "topStretch", "bottomStretch", "stretch".
std::optional<AnchorPoint> anchorNamed(std::string_view name);

struct CanvasLayout {
    static constexpr float referenceWidth = 1280;
    static constexpr float referenceHeight = 720;

    // The canvas in reference pixels: the reference size, one side grown to the screen's aspect.
    float width = referenceWidth;
    float height = referenceHeight;
    // Screen pixels per canvas pixel, the same both ways, so a square stays a square.
    float scale = 1;

    // The largest scale at which the whole reference canvas fits the screen: a screen wider than
    // 16:9 fits its height and gains width, a narrower one fits its width and gains height.
    static CanvasLayout forScreen(float pixelsWide, float pixelsHigh) {
        CanvasLayout layout;
        if (pixelsWide <= 0 || pixelsHigh <= 0) {
            return layout;
        }
        layout.scale = std::min(pixelsWide / referenceWidth, pixelsHigh / referenceHeight);
        layout.width = std::max(referenceWidth, pixelsWide / layout.scale);
        layout.height = std::max(referenceHeight, pixelsHigh / layout.scale);
        return layout;
    }

    // How far a widget anchored at `point` stands from where the reference layout has it.
    float shiftX(AnchorPoint point) const {
        return share(column(point)) * (width - referenceWidth);
    }
    float shiftY(AnchorPoint point) const { return share(row(point)) * (height - referenceHeight); }

    // A rect of the reference layout, on this canvas.
    Rect place(const Rect& r, AnchorPoint point) const {
        if (point == AnchorPoint::Stretch) {
            return {r.x, r.y, r.w + width - referenceWidth, r.h + height - referenceHeight};
        }
        if (point == AnchorPoint::TopStretch || point == AnchorPoint::BottomStretch) {
            return {r.x, r.y + shiftY(point), r.w + width - referenceWidth, r.h};
        }
        return {r.x + shiftX(point), r.y + shiftY(point), r.w, r.h};
    }

private:
    // 0 at the left (top), 1 in the middle, 2 at the right (bottom); the stretches hold their
    // left (top) edge where it is.
    static int column(AnchorPoint p) {
        switch (p) {
            case AnchorPoint::Top:
            case AnchorPoint::Center:
            case AnchorPoint::Bottom:
                return 1;
            case AnchorPoint::TopRight:
            case AnchorPoint::Right:
            case AnchorPoint::BottomRight:
                return 2;
            default:
                return 0;
        }
    }
    static int row(AnchorPoint p) {
        switch (p) {
            case AnchorPoint::Left:
            case AnchorPoint::Center:
            case AnchorPoint::Right:
                return 1;
            case AnchorPoint::BottomLeft:
            case AnchorPoint::Bottom:
            case AnchorPoint::BottomRight:
            case AnchorPoint::BottomStretch:
                return 2;
            default:
                return 0;
        }
    }
    static float share(int at) { return static_cast<float>(at) * 0.5f; }
};

}  // namespace rs
