// Lays the scene's widgets out as Dear ImGui draw lists at their layout rectangles: no ImGui
// chrome, in scene order so later objects lie on top. The lists are drawn elsewhere (the widget
// layer, the window renderer); what each object added to them is told apart, so the layer can
// redraw only what changed.
//
// A label with no rectangle is a label in the world, such as a licence plate: it lies in its
// object's x-y plane, read from the object's -z side (a camera looking along the object's +z sees
// it the right way round), centred on the object, its font size the height of its letters in
// centimetres. It is drawn over the 3D view while its face is towards the camera.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/CanvasLayout.h"
#include "platform/ui/VectorWidget.h"
#include "platform/window/Canvas.h"
#include "platform/window/DrawListRenderer.h"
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

// What one object added to the widget list this frame: a digest of its vertices, indices and
// textures, the pixels they cover, and where its indices lie in the list.
struct PaintedObject {
    const SceneObject* object = nullptr;
    std::uint64_t digest = 0;
    PixelRect bounds;
    unsigned firstIndex = 0, indexCount = 0;
};

class WidgetPainter {
public:
    // `fontFile`: a TrueType font; ImGui's own font when it cannot be read.
    WidgetPainter(TextureCache& textures, std::string fontFile);
    ~WidgetPainter();
    WidgetPainter(const WidgetPainter&) = delete;
    WidgetPainter& operator=(const WidgetPainter&) = delete;

    // Lays the frame out for a picture of `width` x `height`; the controls say which controls
    // are hovered and held, `editing` what a field being typed into shows, `view` where the
    // labels in the world are seen from.
    void layOut(const Scene& scene, int width, int height, const Controls& controls,
                const TextEditing* editing, const CameraView& view);

    // The screen's widgets, and what each object drew of them, in the order drawn.
    const ImDrawList& widgets() const { return *list_; }
    const std::vector<PaintedObject>& painted() const { return painted_; }
    // The labels in the world, projected over the 3D view; never part of the cached widgets.
    const ImDrawList& worldLabels() const { return *worldList_; }
    // True on a frame whose fonts were remade: every glyph may lie elsewhere in the atlas.
    bool fontsChanged() const { return fontsChanged_; }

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
    void uploadFonts();
    void paint(const SceneObject& object, AnchorPoint inherited);
    // Notes what `object` drew from these places in the list on.
    void record(const SceneObject& object, int vertexStart, int indexStart, int commandStart);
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
    ImDrawList* worldList_ = nullptr;
    std::vector<PaintedObject> painted_;
    // The points of the fan being drawn, kept between frames so a gauge allocates nothing.
    std::vector<ImVec2> fan_;
    // A text that had to be made printable before it is drawn.
    std::string printable_;
    unsigned fontTexture_ = 0;
    bool fontsChanged_ = false;
    const Controls* controls_ = nullptr;
    const TextEditing* editing_ = nullptr;
    CameraView view_;
    int width_ = 1, height_ = 1;
};

}  // namespace rs
