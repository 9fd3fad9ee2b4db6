// The window's render system.
#include "platform/window/WindowRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Runtime.h"
#include "platform/nav/RouteGuide.h"
#include "platform/render/QualitySettings.h"
#include "platform/vehicle/VehicleController.h"

namespace rs {

// Draws each frame in layers into one target: the 3D scene, the labels in the world, then the
// widget layer. drawToWindow or drawOffscreen sets the target and its size, which runFrame reads
// on every frame until the next such call. The scene may go through a smaller picture that is
// stretched to the target, while labels and widgets are laid out at full size. The scene renderer
// and the widget painter share one texture cache.
WindowRenderer::WindowRenderer(Log& log, const QualitySettings& quality, std::string fontFile)
    : quality_(quality), scene_(textures_, log), widgets_(textures_, std::move(fontFile)) {}

void WindowRenderer::drawToWindow(int width, int height) {
    offscreen_ = false;
    // Keeps both sides at 1 or more, so a window reported as 0 high still gives later sizes to
    // work with.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

bool WindowRenderer::drawOffscreen(int width, int height) {
    // A refused size returns before the members change, so frames keep going where they went
    // before.
    if (!picture_.resize(width, height)) {
        return false;
    }
    offscreen_ = true;
    width_ = picture_.width();
    height_ = picture_.height();
    return true;
}

namespace {

// What the scene's route guide leads along: from the vehicle (or the waypoint just passed) over
// the waypoints still ahead to the destination, which the beacon marks.
void followRoute(const Scene& scene, RouteOverlay& overlay) {
    overlay.path.clear();
    overlay.destination.reset();
    const RouteGuide* guide = scene.findObjectOfType<RouteGuide>();
    if (guide == nullptr || !guide->guiding() || guide->route().empty()) {
        return;
    }
    const std::vector<Vec3>& points = guide->route();
    // An index past the end falls back to the last point; the empty check above keeps size() - 1
    // from wrapping round.
    size_t next = std::min(guide->nextWaypointIndex(), points.size() - 1);
    if (const VehicleController* vehicle = VehicleController::current()) {
        overlay.path.push_back(toGlm(vehicle->object().worldPosition()));
    } else if (next > 0) {
        // Without a vehicle the line starts at the waypoint before the next one: with next at 3,
        // the path begins at point 2.
        --next;
    }
    for (size_t i = next; i < points.size(); ++i) {
        overlay.path.push_back(toGlm(points[i]));
    }
    overlay.destination = toGlm(points.back());
}

}  // namespace

void WindowRenderer::runFrame(Scene& scene) {
    const auto start = std::chrono::steady_clock::now();
    followRoute(scene, route_);
    const GLuint target = offscreen_ ? picture_.framebuffer() : 0;
    const QualitySettings::Level& level = quality_.current();
    const float scale = std::clamp(level.renderScale, 0.25f, 1.0f);
    // At scale 0.5 a 1920 x 1080 frame is drawn at 960 x 540 and then stretched. At full scale, or
    // when the smaller target cannot be made, the scene is drawn straight into the target.
    if (scale < 1 && scaled_.resize(static_cast<int>(std::lround(width_ * scale)),
                                    static_cast<int>(std::lround(height_ * scale)))) {
        scaled_.bind();
        scene_.draw(scene, scaled_.width(), scaled_.height(), level.shadowMapSize, route_);
        scaled_.blitTo(target, width_, height_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        scene_.draw(scene, width_, height_, level.shadowMapSize, route_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width_, height_);
    // Assigned rather than added, so the counts start afresh each frame; it must come before the
    // label and layer draws, which are handed stats_.
    stats_ = scene_.stats();
    // Comes after the scene draw, so the labels are placed with the view the scene renderer holds
    // once this frame is drawn.
    widgets_.layOut(scene, width_, height_, scene.runtime().controls(), editing_, scene_.view());
    const ImDrawList& labels = widgets_.worldLabels();
    if (labels.VtxBuffer.Size > 0) {
        drawer_.upload(labels);
        drawer_.draw(labels, width_, height_, {0, 0, width_, height_}, stats_);
    }
    layer_.draw(widgets_, widgets_.fontsChanged(), width_, height_, target, drawer_, stats_);
    lastRenderSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string defaultFontFile() {
    // A set, non-empty variable wins without a check that the file exists; otherwise the first
    // candidate found is used.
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
