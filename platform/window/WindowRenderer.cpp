// The window's render system.
#include "platform/window/WindowRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Runtime.h"
#include "platform/render/QualitySettings.h"

namespace rs {

WindowRenderer::WindowRenderer(Log& log, const QualitySettings& quality, std::string fontFile)
    : quality_(quality), scene_(textures_, log), widgets_(textures_, std::move(fontFile)) {}

void WindowRenderer::drawToWindow(int width, int height) {
    offscreen_ = false;
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

bool WindowRenderer::drawOffscreen(int width, int height) {
    if (!picture_.resize(width, height)) {
        return false;
    }
    offscreen_ = true;
    width_ = picture_.width();
    height_ = picture_.height();
    return true;
}

void WindowRenderer::runFrame(Scene& scene) {
    const auto start = std::chrono::steady_clock::now();
    const GLuint target = offscreen_ ? picture_.framebuffer() : 0;
    const QualitySettings::Level& level = quality_.current();
    const float scale = std::clamp(level.renderScale, 0.25f, 1.0f);
    if (scale < 1 && scaled_.resize(static_cast<int>(std::lround(width_ * scale)),
                                    static_cast<int>(std::lround(height_ * scale)))) {
        scaled_.bind();
        scene_.draw(scene, scaled_.width(), scaled_.height(), level.shadowMapSize, RouteOverlay{});
        scaled_.blitTo(target, width_, height_);
    } else {
        gl::BindFramebuffer(GL_FRAMEBUFFER, target);
        scene_.draw(scene, width_, height_, level.shadowMapSize, RouteOverlay{});
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, target);
    gl::Viewport(0, 0, width_, height_);
    widgets_.draw(scene, width_, height_, scene.runtime().controls(), editing_, scene_.view());
    lastRenderSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string defaultFontFile() {
    if (const char* fromEnv = std::getenv("ROADSIDE_FONT"); fromEnv != nullptr && *fromEnv) {
        return fromEnv;
    }
    for (const char* candidate : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"}) {
        if (std::filesystem::exists(candidate)) {
            return candidate;
        }
    }
    return {};
}

}  // namespace rs
