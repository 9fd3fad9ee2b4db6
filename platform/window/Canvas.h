// The canvas the layout is written in, on the screen: the widgets' canvas layout (one scale for
// both axes, the spare side grown) and the step from canvas pixels to screen pixels.
#pragma once

#include "platform/core/Types.h"
#include "platform/ui/CanvasLayout.h"

namespace rs {

struct Canvas {
    CanvasLayout layout;

    static Canvas of(int width, int height) {
        return {CanvasLayout::forScreen(static_cast<float>(width), static_cast<float>(height))};
    }
    // Screen pixels per canvas pixel: text, corners and sizes all grow by it alike.
    float uiScale() const { return layout.scale; }

    // A rect already placed on the canvas (CanvasLayout::place), in screen pixels.
    Rect toScreen(const Rect& r) const {
        const float s = layout.scale;
        return {r.x * s, r.y * s, r.w * s, r.h * s};
    }
};

}  // namespace rs
