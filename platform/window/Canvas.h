// The 1280 x 720 reference canvas the layout is written in, stretched over the window.
#pragma once

#include <algorithm>

#include "platform/core/Types.h"

namespace rs {

struct Canvas {
    static constexpr float referenceWidth = 1280;
    static constexpr float referenceHeight = 720;

    float scaleX = 1;
    float scaleY = 1;

    // Positions and sizes stretch with each side of the window, so panels that cover the canvas
    // cover any window; text and corners grow with the smaller side and never distort.
    static Canvas of(int width, int height) {
        return {static_cast<float>(width) / referenceWidth,
                static_cast<float>(height) / referenceHeight};
    }
    float uiScale() const { return std::min(scaleX, scaleY); }

    Rect toScreen(const Rect& r) const {
        return {r.x * scaleX, r.y * scaleY, r.w * scaleX, r.h * scaleY};
    }
    float referenceX(float screenX) const { return screenX / scaleX; }
    float referenceY(float screenY) const { return screenY / scaleY; }
};

}  // namespace rs
