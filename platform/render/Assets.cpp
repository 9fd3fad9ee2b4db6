// Shared render assets.
#include "platform/render/Assets.h"

#include <algorithm>

namespace rs {

// Keeps a texture's pixels row by row, given at construction or painted on the first read;
// getPixel goes through pixels(), which fixes the list's length before handing it out.
Texture::Texture(std::string name, int width, int height, std::vector<Color> pixels)
    : name_(std::move(name)),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(std::move(pixels)) {}

Texture::Texture(std::string name, int width, int height, std::function<std::vector<Color>()> paint)
    : name_(std::move(name)),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      paint_(std::move(paint)) {}

// Scenes are built on the loader thread while the frame thread draws.
const std::vector<Color>& Texture::pixels() const {
    std::call_once(painted_, [this] {
        if (paint_) {
            pixels_ = paint_();
            paint_ = nullptr;
        }
        // Cuts or pads a list of another length, so getPixel's index stays inside it: in a 4 by 3
        // texture, (5, 1) clamps to x 3 and reads 1 * 4 + 3 = 7.
        pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    });
    return pixels_;
}

Color Texture::getPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

}  // namespace rs
