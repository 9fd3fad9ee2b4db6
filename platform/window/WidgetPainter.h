// Draws the scene's widgets with Dear ImGui at their layout rectangles: one invisible full-window
// canvas, no ImGui chrome, in scene order so later objects lie on top.
#pragma once

#include <string>
#include <vector>

#include "platform/window/Canvas.h"
#include "platform/window/TextureCache.h"

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace rs {

class Scene;
class SceneObject;
class Button;
class Image;
class Text;

// Which button the pointer is over and which one it holds down, for the buttons' look.
struct PointerLook {
    const Button* hovered = nullptr;
    const Button* pressed = nullptr;
};

class WidgetPainter {
public:
    // `fontFile`: a TrueType font; ImGui's own font when it cannot be read.
    WidgetPainter(TextureCache& textures, std::string fontFile);
    ~WidgetPainter();
    WidgetPainter(const WidgetPainter&) = delete;
    WidgetPainter& operator=(const WidgetPainter&) = delete;

    // Draws into the bound framebuffer of `width` x `height`.
    void draw(const Scene& scene, int width, int height, const PointerLook& pointer);

private:
    struct Font {
        ImFont* font;
        float pixels;
    };

    void buildFonts(float uiScale);
    void paint(const SceneObject& object);
    void paintImage(const Image& image, const Button* button);
    void paintText(const std::string& text, const Rect& rect, const Color& color, float fontSize,
                   const std::string& align);
    const Font& fontFor(float pixels) const;

    TextureCache& textures_;
    std::string fontFile_;
    ImGuiContext* context_ = nullptr;
    std::vector<Font> fonts_;
    float fontScale_ = 0;
    Canvas canvas_;
    ImDrawList* list_ = nullptr;
    PointerLook pointer_;
};

}  // namespace rs
