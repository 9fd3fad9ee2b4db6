// An offscreen picture to draw into: the scene at a reduced render scale, or a screenshot.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/Gl.h"

namespace rs {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)makes the buffers when the size changed; false when the driver refuses the size.
    bool resize(int width, int height);
    void bind() const;
    // Copies the picture, filtered, over the whole of the framebuffer `into` at its size.
    void blitTo(GLuint into, int width, int height) const;
    // Top row first, RGBA, 8 bits a channel: as image files store a picture.
    std::vector<std::uint8_t> readPixels() const;

    GLuint framebuffer() const { return framebuffer_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();

    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace rs
