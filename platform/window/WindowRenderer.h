// The frame's render system in a window: the 3D view at the quality level's render scale and
// shadows, then the widgets at full resolution, into the window or an offscreen picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/window/RenderTarget.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/TextureCache.h"
#include "platform/window/WidgetPainter.h"

namespace rs {

class Log;
class QualitySettings;

class TextEditing;

// The frame's last stage: add it to the runtime's render stage.
class WindowRenderer : public FrameSystem {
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

    // What a field being typed into shows; none when nothing is typed in this window.
    void setTextEditing(const TextEditing* editing) { editing_ = editing; }
    void runFrame(Scene& scene) override;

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
    const TextEditing* editing_ = nullptr;
    RouteOverlay route_;
    double lastRenderSeconds_ = 0;
};

// The bold sans-serif the widgets are drawn in, where the system has it.
std::string defaultFontFile();

}  // namespace rs
