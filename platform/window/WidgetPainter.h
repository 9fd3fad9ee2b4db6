// Draws the scene's widgets with Dear ImGui at their layout rectangles: one invisible full-window
// canvas, no ImGui chrome, in scene order so later objects lie on top.
//
// A label with no rectangle is a label in the world, such as a licence plate: it lies in its
// object's x-y plane, read from the object's -z side (a camera looking along the object's +z sees
// it the right way round), centred on the object, its font size the height of its letters in
// centimetres. It is drawn over the 3D view while its face is towards the camera.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/CanvasLayout.h"
#include "platform/ui/VectorWidget.h"
#include "platform/window/Canvas.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/TextureCache.h"

struct ImDrawList;
struct ImVec2;
struct ImFont;
struct ImGuiContext;

namespace rs {

class Controls;
class Scene;
class SceneObject;
class Selectable;
class Image;
class Text;
class TextEditing;

class WidgetPainter {
public:
    // `fontFile`: a TrueType font; ImGui's own font when it cannot be read.
    WidgetPainter(TextureCache& textures, std::string fontFile);
    ~WidgetPainter();
    WidgetPainter(const WidgetPainter&) = delete;
    WidgetPainter& operator=(const WidgetPainter&) = delete;

    // Draws into the bound framebuffer of `width` x `height`; the controls say which controls
    // are hovered and held, `editing` what a field being typed into shows.
    void draw(const Scene& scene, int width, int height, const Controls& controls,
              const TextEditing* editing, const CameraView& view);

private:
    struct Font {
        ImFont* font;
        float pixels;
    };

    // How a control looks this frame.
    struct State {
        const Selectable* control = nullptr;
        // A button, or anything else a player presses (a pedal held down): drawn as a button.
        bool pressable = false;
        bool interactable = true;
        bool hovered = false;
        bool pressed = false;
    };

    void buildFonts(float uiScale);
    void paint(const SceneObject& object, AnchorPoint inherited);
    // A rect of the object being painted, placed by its anchor, in screen pixels.
    Rect screenRect(const Rect& r) const {
        return canvas_.toScreen(canvas_.layout.place(r, anchor_));
    }
    void paintBackdrop(const Color& color);
    void paintVector(const VectorWidget& widget);
    void paintImage(const Image& image, const State& state);
    void paintControl(const SceneObject& object, const State& state, const Image* image);
    void paintText(const std::string& text, const Rect& rect, const Color& color, float fontSize,
                   const std::string& align);
    void paintWorldText(const Text& text);
    const Font& fontFor(float pixels) const;

    TextureCache& textures_;
    std::string fontFile_;
    ImGuiContext* context_ = nullptr;
    std::vector<Font> fonts_;
    float fontScale_ = 0;
    Canvas canvas_;
    // The anchor of the object being painted.
    AnchorPoint anchor_ = AnchorPoint::TopLeft;
    // What the vector widget being painted draws; kept so a widget drawn every frame (a
    // minimap) allocates nothing.
    ShapeList shapes_;
    std::vector<ImVec2> screenPoints_;
    ImDrawList* list_ = nullptr;
    const Controls* controls_ = nullptr;
    const TextEditing* editing_ = nullptr;
    CameraView view_;
    int width_ = 1, height_ = 1;
};

}  // namespace rs
