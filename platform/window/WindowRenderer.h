// The frame's render system in a window: the 3D view at the quality level's render scale and
// shadows, then the widgets at full resolution, into the window or an offscreen picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/window/RenderTarget.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/TextureCache.h"
#include "platform/window/WidgetPainter.h"

namespace rs {

class Log;
class QualitySettings;

class WindowRenderer : public FrameRenderer {
public:
    // Needs the window's GL context current.
    WindowRenderer(Log& log, const QualitySettings& quality, std::string fontFile);

    bool ok() const { return scene_.ok(); }
    const std::string& error() const { return scene_.error(); }

    // Frames go to the window's own framebuffer at its drawable size.
    void drawToWindow(int width, int height);
    // Frames go to an offscreen picture of this size; false when the driver refuses it.
    bool drawOffscreen(int width, int height);
    // The last offscreen frame, top row first, RGBA.
    std::vector<std::uint8_t> readPicture() const { return picture_.readPixels(); }

    void setPointerLook(const PointerLook& look) { look_ = look; }
    void render(Scene& scene) override;

    // Seconds the last render took to hand its work to the driver.
    double lastRenderSeconds() const { return lastRenderSeconds_; }
    const SceneRenderer& sceneRenderer() const { return scene_; }

private:
    const QualitySettings& quality_;
    TextureCache textures_;
    SceneRenderer scene_;
    WidgetPainter widgets_;
    RenderTarget scaled_;
    RenderTarget picture_;
    bool offscreen_ = false;
    int width_ = 1;
    int height_ = 1;
    PointerLook look_;
    double lastRenderSeconds_ = 0;
};

// The bold sans-serif the widgets are drawn in, where the system has it.
std::string defaultFontFile();

}  // namespace rs
