// Offscreen pictures: a colour and a depth buffer behind one framebuffer.
#include "platform/window/RenderTarget.h"

#include <algorithm>

namespace rs {

// Owns one framebuffer with a colour and a depth-stencil renderbuffer, and hands the finished
// picture on by a blit or as bytes. A successful resize() has to come before bind(), blitTo() and
// readPixels(), which work from the framebuffer name and size it stored. While nothing is
// allocated, names and size are zero, and OpenGL takes framebuffer 0 for the default one.
RenderTarget::~RenderTarget() {
    release();
}

void RenderTarget::release() {
    if (framebuffer_ != 0) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
    }
    // Zeroed names make a second release() harmless and stop the next resize() from taking its
    // early return.
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool RenderTarget::resize(int width, int height) {
    // Zero and negative sizes become 1, so resize(0, 720) makes a picture of 1 by 720.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (framebuffer_ != 0 && width == width_ && height == height_) {
        return true;
    }
    release();
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // This leaves the default framebuffer bound, whatever was bound before, so drawing into the
    // target needs bind() afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

void RenderTarget::blitTo(GLuint into, int width, int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
    // At equal sizes each pixel maps onto one other, so nearest copies it unchanged; linear
    // filtering serves just the scaled case.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      width == width_ && height == height_ ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, into);
}

std::vector<std::uint8_t> RenderTarget::readPixels() const {
    const auto rowBytes = static_cast<size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<size_t>(height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // OpenGL returns the bottom row first, so rows swap ends: with height_ 3, row 0 goes to row 2.
    for (int y = 0; y < height_; ++y) {
        std::copy_n(
            bottomUp.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<size_t>(y)),
            rowBytes,
            topDown.begin() +
                static_cast<std::ptrdiff_t>(rowBytes * static_cast<size_t>(height_ - 1 - y)));
    }
    return topDown;
}

}  // namespace rs
