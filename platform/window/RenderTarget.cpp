// Offscreen pictures: a colour and a depth buffer behind one framebuffer.
#include "platform/window/RenderTarget.h"

#include <algorithm>

namespace rs {

RenderTarget::~RenderTarget() {
    release();
}

void RenderTarget::release() {
    if (framebuffer_ != 0) {
        gl::DeleteFramebuffers(1, &framebuffer_);
        gl::DeleteRenderbuffers(1, &color_);
        gl::DeleteRenderbuffers(1, &depth_);
    }
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool RenderTarget::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (framebuffer_ != 0 && width == width_ && height == height_) {
        return true;
    }
    release();
    gl::GenFramebuffers(1, &framebuffer_);
    gl::GenRenderbuffers(1, &color_);
    gl::GenRenderbuffers(1, &depth_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, color_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                depth_);
    bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void RenderTarget::bind() const {
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::Viewport(0, 0, width_, height_);
}

void RenderTarget::blitTo(GLuint into, int width, int height) const {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
    gl::BlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                        width == width_ && height == height_ ? GL_NEAREST : GL_LINEAR);
    gl::BindFramebuffer(GL_FRAMEBUFFER, into);
}

std::vector<std::uint8_t> RenderTarget::readPixels() const {
    const auto rowBytes = static_cast<size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<size_t>(height_));
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl::ReadBuffer(GL_COLOR_ATTACHMENT0);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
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
