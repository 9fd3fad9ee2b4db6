// A picture read back from the renderer, and its pixels as a person sees them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace rs {

struct Pixel {
    int r, g, b;
    int brightness() const { return r + g + b; }
};

class Picture {
public:
    Picture(int width, int height, std::vector<std::uint8_t> rgba)
        : width_(width), height_(height), rgba_(std::move(rgba)) {}
    // (x, y) from the top left, as the picture is seen.
    Pixel at(int x, int y) const {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
        return {rgba_[i], rgba_[i + 1], rgba_[i + 2]};
    }
    int width() const { return width_; }
    int height() const { return height_; }
    // The largest difference of any channel of any pixel from `other`'s.
    int largestDifference(const Picture& other) const {
        int most = 0;
        for (size_t i = 0; i < rgba_.size() && i < other.rgba_.size(); ++i) {
            if (i % 4 != 3) {
                most = std::max(most, std::abs(rgba_[i] - other.rgba_[i]));
            }
        }
        return most;
    }

private:
    int width_, height_;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace rs
