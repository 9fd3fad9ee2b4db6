// The frame's render system in a window: the 3D view at the quality level's render scale and
// shadows, the labels in the world over it, then the widgets' cached layer at full resolution,
// into the window or an offscreen picture.
//
// A new kind of drawing goes where it belongs in that order: in the world (lit, fogged, in the
// shadow map) into SceneRenderer; flat on the screen into WidgetPainter, which the layer then
// caches with everything else on the canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/window/DrawListRenderer.h"
#include "platform/window/RenderTarget.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/TextureCache.h"
#include "platform/window/WidgetLayer.h"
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

    bool ok() const { return scene_.ok() && drawer_.ok() && layer_.ok(); }
    const std::string& error() const {
        return !scene_.ok() ? scene_.error() : !drawer_.ok() ? drawer_.error() : layer_.error();
    }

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
    const WidgetLayer& widgetLayer() const { return layer_; }
    // The last frame's draw calls and triangles, the 3D view's and the widgets' together.
    const RenderStats& lastStats() const { return stats_; }

private:
    const QualitySettings& quality_;
    TextureCache textures_;
    SceneRenderer scene_;
    WidgetPainter widgets_;
    DrawListRenderer drawer_;
    WidgetLayer layer_;
    RenderTarget scaled_;
    RenderTarget picture_;
    bool offscreen_ = false;
    int width_ = 1;
    int height_ = 1;
    const TextEditing* editing_ = nullptr;
    RouteOverlay route_;
    double lastRenderSeconds_ = 0;
    RenderStats stats_;
};

// The bold sans-serif the widgets are drawn in, where the system has it.
std::string defaultFontFile();

}  // namespace rs
