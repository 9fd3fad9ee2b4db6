// Widget drawing: rounded, glossy buttons, filled images and shadowed labels, as a phone game
// draws them, on ImGui draw lists.
#include "platform/window/WidgetPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "platform/core/Digest.h"
#include "platform/core/Scene.h"
#include "platform/input/Controls.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Anchor.h"
#include "platform/ui/Backdrop.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "platform/window/TextEditing.h"

namespace rs {

namespace {

// A text from outside (a plate typed or edited into the save) is drawn on one line and never
// handed to the font as invalid UTF-8. A printable text is drawn as it is, so a frame of labels
// copies none of them.
const std::string& shownText(const std::string& text, std::string& printable) {
    // The result refers either to the caller's own string or to the scratch buffer, so it holds
    // only until that buffer is filled again. paintText and paintWorldText share one buffer and
    // use the result before returning.
    if (utf8::isPrintable(text)) {
        return text;
    }
    printable = utf8::printable(text);
    return printable;
}

constexpr float pi = 3.14159265358979f;

// Basic Latin, Latin-1 and Latin Extended-A (the Turkish letters), dashes, the ellipsis, and the
// group separators cultures write money with (the apostrophe, the narrow no-break space).
constexpr ImWchar glyphRanges[] = {0x0020, 0x017F, 0x2013, 0x2014, 0x2019, 0x2019,
                                   0x2026, 0x2026, 0x202F, 0x202F, 0};

// Sizes the atlas holds, in reference pixels; a label is drawn from the nearest one at or above
// its size, so text stays sharp from the small stat labels to the logo.
constexpr float fontSizes[] = {16, 24, 34, 48, 72};

// The colour a control shows its value in: a slider's fill, a toggle's tick.
const Color accent{1.0f, 0.7f, 0.12f, 1};

// Clamping matters because the hover tint can push a channel above 1, which would otherwise spill
// out of its byte. Adding 0.5 rounds to the nearest step: 0.5 becomes 128.
ImU32 rgba(const Color& c, float alphaScale = 1) {
    auto channel = [](float v) {
        return static_cast<ImU32>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a * alphaScale));
}

// Alpha is left alone, so a tint never changes how much shows through. Results above 1 are allowed
// here and clamped in rgba.
Color scaled(const Color& c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

ImTextureID textureId(GLuint id) {
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id));
}

// The part of `r` a radial fill shows: the sector from the top, clockwise, through `fill` of a
// turn, cut off at the rectangle's edges; the centre comes first so the points form a fan.
void radialSector(const Rect& r, float fill, std::vector<ImVec2>& points) {
    const ImVec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    const float hw = r.w / 2, hh = r.h / 2;
    // Angle 0 points up, and y grows downwards, hence the minus on the cosine. The ray stops at
    // whichever side it meets first; a direction almost parallel to a side skips that division. In
    // a 100 by 50 rectangle, angle 0 gives t = 25, the middle of the top edge.
    auto edgePoint = [&](float angle) {
        float dx = std::sin(angle), dy = -std::cos(angle);
        float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : FLT_MAX,
                           std::abs(dy) > 1e-6f ? hh / std::abs(dy) : FLT_MAX);
        return ImVec2{centre.x + dx * t, centre.y + dy * t};
    };
    // The angle from straight up to the top right corner, a quarter of pi for a square; the other
    // three follow by symmetry. Corners the sweep has passed must be points of the fan, or the
    // outline would cut straight across them.
    const float corner = std::atan2(hw, hh);
    const float corners[4] = {corner, pi - corner, pi + corner, 2 * pi - corner};
    const float end = fill * 2 * pi;
    points.clear();
    points.push_back(centre);
    points.push_back(edgePoint(0));
    for (float c : corners) {
        // For a square filled by half, end is pi, so the corners at 45 and 135 degrees go in and
        // the other two stay out. With the centre, the top and the end point that makes five
        // points.
        if (c < end) {
            points.push_back(edgePoint(c));
        }
    }
    points.push_back(edgePoint(end));
}

// A convex fan of points, the first its centre, over the rectangle `r` of a sprite (or none).
void fan(ImDrawList* list, const std::vector<ImVec2>& points, const Rect& r, GLuint texture,
         ImU32 color) {
    // The texture has to be set before space is reserved, since changing it can open a new draw
    // command and the triangles must belong to that one.
    if (texture != 0) {
        list->PushTextureID(textureId(texture));
    }
    // Untextured shapes sample the atlas's white pixel, so the vertex colour comes out unchanged
    // and they can share a draw command with text.
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    const auto count = static_cast<int>(points.size());
    // The centre plus the rim points give two fewer triangles than points: five points make three
    // triangles and nine indices. Exactly this many vertices and indices must be written below.
    list->PrimReserve((count - 2) * 3, count);
    // Taken after the reservation, which may restart the numbering, and before the vertices are
    // written, since each write moves the counter on.
    const auto base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
    for (const ImVec2& p : points) {
        // Sprites read top row first; the textures keep the bottom row first.
        const ImVec2 uv = texture != 0 ? ImVec2((p.x - r.x) / r.w, 1 - (p.y - r.y) / r.h) : white;
        list->PrimWriteVtx(p, uv, color);
    }
    for (int i = 1; i + 1 < count; ++i) {
        list->PrimWriteIdx(base);
        list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
    if (texture != 0) {
        list->PopTextureID();
    }
}

// The same sector of the ellipse inside `r`: a round gauge.
void roundSector(const Rect& r, float fill, std::vector<ImVec2>& points) {
    const ImVec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    // A full turn gets 64 steps and a quarter 16, so the curve looks equally smooth at any fill. A
    // sliver of 0.01 would round up to one step and is raised to three.
    const int steps = std::max(3, static_cast<int>(std::ceil(64 * fill)));
    points.clear();
    points.push_back(centre);
    // Runs through steps inclusive so that both ends of the arc are present; on a full turn the
    // last point falls on the first and closes the disc.
    for (int i = 0; i <= steps; ++i) {
        const float angle = fill * 2 * pi * static_cast<float>(i) / static_cast<float>(steps);
        points.push_back(
            {centre.x + std::sin(angle) * r.w / 2, centre.y - std::cos(angle) * r.h / 2});
    }
}

}  // namespace

WidgetPainter::WidgetPainter(TextureCache& textures, std::string fontFile)
    : textures_(textures), fontFile_(std::move(fontFile)) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Null file names stop ImGui from writing its settings and log files to the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
}

// The font texture belongs to this class and not to ImGui, so it is deleted here, with the GL
// context still current. A texture never created is 0, which GL ignores.
WidgetPainter::~WidgetPainter() {
    glDeleteTextures(1, &fontTexture_);
    ImGui::DestroyContext(context_);
}

// Clearing the atlas destroys its fonts, so the pointers in fonts_ are dropped with it. This has
// to run before NewFrame, because ImGui locks the atlas during a frame.
void WidgetPainter::buildFonts(float uiScale) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.Clear();
    fonts_.clear();
    const bool haveFile = !fontFile_.empty() && std::filesystem::exists(fontFile_);
    for (float size : fontSizes) {
        // Whole pixel sizes keep the glyphs crisp: at a scale of 1.5, the 34 entry becomes 51
        // pixels.
        const float pixels = std::round(size * uiScale);
        ImFontConfig config;
        config.OversampleH = 2;
        config.OversampleV = 1;
        config.SizePixels = pixels;
        ImFont* font =
            haveFile ? atlas.AddFontFromFileTTF(fontFile_.c_str(), pixels, &config, glyphRanges)
                     : atlas.AddFontDefault(&config);
        // The sizes are added in rising order, and fontFor depends on that order.
        fonts_.push_back({font, pixels});
    }
    uploadFonts();
    fontScale_ = uiScale;
}

void WidgetPainter::uploadFonts() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels also builds the atlas when needed. The memory stays the atlas's own,
    // so it is not freed here.
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    if (fontTexture_ == 0) {
        glGenTextures(1, &fontTexture_);
    }
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Text commands carry this id, so it must be set before anything is laid out with the new
    // fonts.
    atlas.SetTexID(textureId(fontTexture_));
}

// The first font that is large enough wins, with 5% of slack to avoid jumping a size for a trifle:
// at scale 1, 25 pixels needs 23.75 and takes the 24 font. A request for 80 falls through to the
// largest and is enlarged. fonts_ must not be empty.
const WidgetPainter::Font& WidgetPainter::fontFor(float pixels) const {
    for (const Font& f : fonts_) {
        if (f.pixels >= pixels * 0.95f) {
            return f;
        }
    }
    return fonts_.back();
}

// Walks the scene once and leaves the geometry in ImGui's draw lists, with one entry in painted_
// for each object that added vertices to the widget list. The controls and the editing state are
// kept as plain pointers for the walk, and the object pointers in painted_ need the scene to stay
// alive while they are used.
void WidgetPainter::layOut(const Scene& scene, int width, int height, const Controls& controls,
                           const TextEditing* editing, const CameraView& view) {
    ImGui::SetCurrentContext(context_);
    canvas_ = Canvas::of(width, height);
    view_ = view;
    width_ = width;
    height_ = height;
    controls_ = &controls;
    editing_ = editing;
    // Rebuilding the atlas costs a few milliseconds, so only a real change of size does it.
    const float uiScale = canvas_.uiScale();
    // Scales within a tenth of the built one reuse the atlas: built at 1.0, a scale of 1.08 keeps
    // it and 1.2 rebuilds it. The flag lets the caller know that glyph positions in the atlas may
    // have moved.
    fontsChanged_ = fonts_.empty() || std::abs(uiScale - fontScale_) > fontScale_ * 0.1f;
    if (fontsChanged_) {
        buildFonts(uiScale);
    }
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // ImGui wants a positive step, and its clock advances by this amount on each layout. The
    // caret's blinking is therefore counted in layouts, not in real time.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("canvas", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove);
    list_ = ImGui::GetWindowDrawList();
    // The background list is separate from the window's list. Text placed in the world goes there,
    // so record does not see it and it gets no entry in painted_.
    worldList_ = ImGui::GetBackgroundDrawList();
    painted_.clear();
    // Passing false replaces the window's own clip instead of intersecting with it, so widgets can
    // reach the edges of the picture.
    list_->PushClipRect(ImVec2(0, 0), io.DisplaySize, false);
    for (const auto& root : scene.roots()) {
        paint(*root, AnchorPoint::TopLeft);
    }
    list_->PopClipRect();
    ImGui::End();
    // Matches the two style pushes above; ImGui's style stack has to balance within the frame.
    ImGui::PopStyleVar(2);
    // Ends ImGui's frame; the lists stay as laid out until the next one.
    ImGui::Render();
}

// Turns what one object added to the widget list into a digest, a box and an index range. Entries
// are appended in drawing order, and their ranges follow one another, which lets neighbouring
// objects be drawn as one range.
void WidgetPainter::record(const SceneObject& object, int vertexStart, int indexStart,
                           int commandStart) {
    const int vertexEnd = list_->VtxBuffer.Size;
    // An object that drew nothing gets no entry. If it had one the frame before, its absence is
    // what marks its old pixels for redrawing.
    if (vertexEnd == vertexStart) {
        return;
    }
    PaintedObject& p = painted_.emplace_back();
    p.object = &object;
    p.firstIndex = static_cast<unsigned>(indexStart);
    p.indexCount = static_cast<unsigned>(list_->IdxBuffer.Size - indexStart);
    std::uint64_t digest = digestSeed;
    // The box starts inside out, so the first vertex sets all four sides.
    float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
    for (int i = vertexStart; i < vertexEnd; ++i) {
        const ImDrawVert& v = list_->VtxBuffer[i];
        digest = digestOf(digest, &v.pos, sizeof v.pos);
        digest = digestOf(digest, &v.uv, sizeof v.uv);
        digest = digestOf(digest, &v.col, sizeof v.col);
        x0 = std::min(x0, v.pos.x);
        y0 = std::min(y0, v.pos.y);
        x1 = std::max(x1, v.pos.x);
        y1 = std::max(y1, v.pos.y);
    }
    // Indices counted from the object's first vertex, so what other objects drew before it
    // does not change its digest.
    for (int i = indexStart; i < list_->IdxBuffer.Size; ++i) {
        // If the object's first vertex is number 40, index 42 is hashed as 2, and stays 2 when an
        // earlier label grows by a letter.
        const auto local = static_cast<std::uint32_t>(list_->IdxBuffer[i] - vertexStart);
        digest = digestOf(digest, &local, sizeof local);
    }
    // Two sprites can share the same corners and texture coordinates, so the textures of the
    // commands are hashed as well. The start is -1 when the command list was empty, hence the
    // clamp.
    for (int i = std::max(commandStart, 0); i < list_->CmdBuffer.Size; ++i) {
        const ImTextureID texture = list_->CmdBuffer[i].TextureId;
        digest = digestOf(digest, &texture, sizeof texture);
    }
    p.digest = digest;
    // A pixel of margin for the smoothed edges.
    p.bounds = {static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
}

// Draws the object, records it, and only then goes on to its children, so parents lie beneath
// them. An inactive object hides its whole subtree.
void WidgetPainter::paint(const SceneObject& object, AnchorPoint inherited) {
    if (!object.activeSelf()) {
        return;
    }
    const AnchorPoint anchor = Anchor::own(object, inherited);
    // The drawing helpers read the anchor from this member, and each child overwrites it. The
    // object's own drawing is finished by then, and the children are handed the local copy, so
    // siblings do not affect one another.
    anchor_ = anchor;
    const int vertexStart = list_->VtxBuffer.Size;
    const int indexStart = list_->IdxBuffer.Size;
    // New geometry may extend the command that is already open, so the range starts at the last
    // existing command and not after it.
    const int commandStart = list_->CmdBuffer.Size - 1;
    if (const auto* backdrop = object.getComponent<Backdrop>();
        backdrop != nullptr && backdrop->enabled()) {
        paintBackdrop(backdrop->color);
    }
    State state;
    if (const auto* control = object.getComponent<Selectable>();
        control != nullptr && control->enabled()) {
        state.control = control;
        // Among enabled controls only a button counts as pressable, which is what gives its image
        // the raised look. Toggles, sliders and the rest still take the state tints.
        state.pressable = dynamic_cast<const Button*>(control) != nullptr;
        state.interactable = control->interactable;
    } else {
        // Without an enabled control, an object whose enabled component handles the pointer is
        // drawn like a button too.
        state.pressable = std::any_of(object.components().begin(), object.components().end(),
                                      [](const std::unique_ptr<Component>& c) {
                                          return c->enabled() && c->handlesPointer();
                                      });
    }
    if (state.control != nullptr || state.pressable) {
        state.hovered = controls_->hovered(object);
        state.pressed = controls_->pressed(object);
    }
    const Image* image = nullptr;
    for (const auto& component : object.components()) {
        if (!component->enabled()) {
            continue;
        }
        if (const auto* i = dynamic_cast<const Image*>(component.get())) {
            paintImage(*i, state);
            // The first enabled image is remembered and stands in for the box or track that
            // paintControl would draw.
            image = image != nullptr ? image : i;
        } else if (const auto* vector = dynamic_cast<const VectorWidget*>(component.get())) {
            paintVector(*vector);
        } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
            // A text with no width and no height has no place on the canvas; it is drawn in the 3D
            // world at its object's transform.
            if (text->rect.w <= 0 && text->rect.h <= 0) {
                paintWorldText(*text);
            } else {
                paintText(text->text, text->rect, text->color, text->fontSize, text->align);
            }
        }
    }
    if (state.control != nullptr) {
        // Comes after the components so that ticks, knobs and labels lie on top of the object's
        // own image.
        paintControl(object, state, image);
    }
    // Must come before the children are painted, or their vertices would enter this object's
    // digest and box, and a change in one child would redraw the whole parent.
    record(object, vertexStart, indexStart, commandStart);
    for (const auto& child : object.children()) {
        paint(*child, anchor);
    }
}

void WidgetPainter::paintVector(const VectorWidget& widget) {
    const Rect clip = screenRect(widget.rect);
    if (clip.w <= 0 || clip.h <= 0) {
        return;
    }
    // The shape and point lists are members that are emptied and refilled, so a widget drawn on
    // each frame does not allocate afresh.
    shapes_.clear();
    widget.draw(shapes_);
    const float s = canvas_.uiScale();
    const float dx = canvas_.layout.shiftX(anchor_), dy = canvas_.layout.shiftY(anchor_);
    // Passing true intersects with the clip already in force, so a widget partly off the picture
    // cannot draw outside either.
    list_->PushClipRect(ImVec2(clip.x, clip.y), ImVec2(clip.x + clip.w, clip.y + clip.h), true);
    for (const ShapeList::Shape& shape : shapes_.shapes()) {
        screenPoints_.clear();
        for (const Point2& p : shapes_.pointsOf(shape)) {
            // The anchor's shift is in reference units and so is added before scaling: at scale 2
            // with a shift of 10, x = 5 lands on pixel 30.
            screenPoints_.push_back(ImVec2((p.x + dx) * s, (p.y + dy) * s));
        }
        const int count = static_cast<int>(screenPoints_.size());
        // A shape without points is skipped, since the disc below reads the first point
        // unconditionally.
        if (count == 0) {
            continue;
        }
        const ImU32 color = rgba(shape.color);
        switch (shape.kind) {
            case ShapeList::Kind::Line:
                list_->AddPolyline(screenPoints_.data(), count, color,
                                   shape.closed ? ImDrawFlags_Closed : ImDrawFlags_None,
                                   std::max(1.0f, shape.size * s));
                break;
            case ShapeList::Kind::Fill:
                // ImGui fills only convex outlines correctly, so a widget has to split a concave
                // shape into convex ones.
                list_->AddConvexPolyFilled(screenPoints_.data(), count, color);
                break;
            case ShapeList::Kind::Disc:
                list_->AddCircleFilled(screenPoints_[0], std::max(1.0f, shape.size * s), color);
                break;
        }
    }
    list_->PopClipRect();
}

// Uses the window's size in pixels and not a canvas rectangle, so neither anchoring nor the aspect
// ratio leaves a strip uncovered.
void WidgetPainter::paintBackdrop(const Color& color) {
    list_->AddRectFilled(
        ImVec2(0, 0), ImVec2(static_cast<float>(width_), static_cast<float>(height_)), rgba(color));
}

void WidgetPainter::paintImage(const Image& image, const State& state) {
    const Rect r = screenRect(image.rect);
    if (r.w <= 0 || r.h <= 0) {
        return;
    }
    const float s = canvas_.uiScale();
    // An image as large as the reference canvas, give or take a unit, is taken for a full
    // background and keeps square corners, which would otherwise show gaps.
    const bool coversCanvas = image.rect.w >= CanvasLayout::referenceWidth - 1 &&
                              image.rect.h >= CanvasLayout::referenceHeight - 1;
    const bool button = state.pressable;
    // The smallest limit wins. At scale 1, a button of 200 by 60 gets 0.32 * 60 = 19.2, while a
    // plain image of that size would get 30 and is held to 22.
    const float rounding =
        coversCanvas ? 0 : std::min({r.h * (button ? 0.32f : 0.5f), r.w * 0.5f, 22 * s});
    Color color = image.color;
    if (state.control != nullptr || state.pressable) {
        // The tints an unavailable, pressed and hovered control takes on.
        if (!state.interactable) {
            // Unavailable wins over pressed, and pressed over hovered. Here the colour is darkened
            // and also made more transparent.
            color = scaled(color, 0.6f);
            color.a *= 0.6f;
        } else if (state.pressed) {
            color = scaled(color, 0.75f);
        } else if (state.hovered) {
            color = scaled(color, 1.18f);
        }
    }
    const float fill = image.fillAmount();
    // Nothing is drawn at zero, so the sector code below only ever sees a positive fill.
    if (fill <= 0) {
        return;
    }
    Rect shown = r;
    if (image.fillMethod == "horizontal") {
        shown.w = r.w * fill;
    } else if (image.fillMethod == "vertical") {
        shown.h = r.h * fill;
        // Vertical fills rise from the bottom: a box at y = 100 and 80 tall, filled by 0.25, shows
        // 20 pixels starting at y = 160.
        shown.y = r.y + r.h - shown.h;
    }
    const ImVec2 min{shown.x, shown.y};
    const ImVec2 max{shown.x + shown.w, shown.y + shown.h};
    const GLuint texture = image.sprite != nullptr && image.sprite->texture != nullptr
                               ? textures_.of(image.sprite->texture)
                               : 0;
    // A sprite shows the share of itself it is filled by; without one a radial fill is a round
    // gauge, its empty share faintly there.
    const bool radial = image.fillMethod == "radial" && (fill < 1 || texture == 0);
    // A sprite at full fill skips this path and is drawn as an ordinary image, which also gives it
    // its rounded corners.
    if (radial) {
        if (texture == 0) {
            roundSector(r, 1, fan_);
            fan(list_, fan_, r, 0, rgba(color, 0.18f));
            roundSector(r, fill, fan_);
            fan(list_, fan_, r, 0, rgba(color));
        } else {
            radialSector(r, fill, fan_);
            fan(list_, fan_, r, texture, rgba(color));
        }
        return;
    }
    if (texture != 0) {
        // The texture's top is at v = 1, so the coordinates run downwards. Partial fills crop the
        // sprite instead of squeezing it: a vertical fill of 0.25 maps v from 0.25 to 0, its
        // bottom quarter.
        const ImVec2 uvMin{0, image.fillMethod == "vertical" ? fill : 1};
        const ImVec2 uvMax{image.fillMethod == "horizontal" ? fill : 1, 0};
        list_->AddImageRounded(textureId(texture), min, max, uvMin, uvMax, rgba(color), rounding);
        return;
    }
    if (button && color.a > 0) {
        // A darker lip under the button and a gloss over its top half make it read as pressable.
        const float lip = std::max(2.0f, 4 * s) * (state.pressed ? 0.4f : 1.0f);
        // Drawn first so the button's face covers all but the strip below it. At scale 1 that
        // strip is 4 pixels and shrinks to 1.6 while pressed, which makes the button seem to sink.
        list_->AddRectFilled(ImVec2(min.x, min.y + lip), ImVec2(max.x, max.y + lip),
                             rgba(scaled(color, 0.55f)), rounding);
        list_->AddRectFilled(min, max, rgba(color), rounding);
        // The gloss is inset so the face's colour shows round it, and its alpha follows the
        // button's, so a faded button does not keep a bright sheen.
        list_->AddRectFilled(ImVec2(min.x + 2 * s, min.y + 2 * s),
                             ImVec2(max.x - 2 * s, min.y + (max.y - min.y) * 0.48f),
                             IM_COL32(255, 255, 255, static_cast<int>(34 * color.a)),
                             rounding * 0.8f, ImDrawFlags_RoundCornersTop);
        list_->AddRect(min, max, IM_COL32(255, 255, 255, static_cast<int>(50 * color.a)), rounding,
                       0, std::max(1.0f, 1.5f * s));
        return;
    }
    list_->AddRectFilled(min, max, rgba(color), rounding);
}

void WidgetPainter::paintControl(const SceneObject& object, const State& state,
                                 const Image* image) {
    const Rect r = screenRect(state.control->rect);
    if (r.w <= 0 || r.h <= 0) {
        return;
    }
    const float s = canvas_.uiScale();
    const float dim = state.control->interactable ? 1.0f : 0.5f;
    // Zero means that the object's image already serves as the background. The branches below test
    // it before drawing a box or track of their own.
    const ImU32 track = image != nullptr ? 0 : IM_COL32(20, 24, 32, 200);
    if (const auto* button = dynamic_cast<const Button*>(state.control)) {
        const bool childLabel = std::any_of(object.children().begin(), object.children().end(),
                                            [](const std::unique_ptr<SceneObject>& c) {
                                                return c->getComponent<Text>() != nullptr;
                                            });
        // The button's own label is a fallback: a Text on the object or on a direct child takes
        // its place, so the caption is not drawn twice.
        if (!button->label.empty() && !childLabel && object.getComponent<Text>() == nullptr) {
            paintText(button->label, button->rect, {1, 1, 1, dim}, button->rect.h * 0.42f,
                      "center");
        }
    } else if (const auto* toggle = dynamic_cast<const Toggle*>(state.control)) {
        // A rounded box at the left of the toggle's rectangle, ticked while on.
        const float side = r.h;
        const ImVec2 min{r.x, r.y}, max{r.x + side, r.y + side};
        if (track != 0) {
            list_->AddRectFilled(min, max, IM_COL32(245, 245, 245, static_cast<int>(230 * dim)),
                                 side * 0.22f);
        }
        if (toggle->isOn()) {
            // The tick's points are shares of the box's side: with a side of 50, they lie at (11,
            // 26), (21, 36) and (39, 14) from its corner.
            const ImVec2 tick[3] = {{r.x + side * 0.22f, r.y + side * 0.52f},
                                    {r.x + side * 0.42f, r.y + side * 0.72f},
                                    {r.x + side * 0.78f, r.y + side * 0.28f}};
            list_->AddPolyline(tick, 3, rgba(accent, dim), 0, std::max(2.0f, side * 0.14f));
        }
    } else if (const auto* slider = dynamic_cast<const Slider*>(state.control)) {
        const float span = slider->maxValue - slider->minValue;
        // An empty range would divide by zero, so it shows as 0. With a range of 0 to 10, a value
        // of 2.5 gives 0.25.
        const float share =
            span != 0 ? std::clamp((slider->value() - slider->minValue) / span, 0.0f, 1.0f) : 0;
        const float barH = std::max(4 * s, r.h * 0.32f);
        const float y = r.y + (r.h - barH) / 2;
        const float knob = std::min(r.h * 0.5f, 18 * s);
        // Inset by the knob's radius so it stays inside the rectangle at both ends. With a width
        // of 200 and a radius of 15, the centre travels from 15 to 185 and stands at 57.5 for a
        // share of 0.25.
        const float x0 = r.x + knob, x1 = r.x + r.w - knob;
        const float at = x0 + (x1 - x0) * share;
        if (track != 0) {
            list_->AddRectFilled(ImVec2(x0, y), ImVec2(x1, y + barH), track, barH / 2);
        }
        list_->AddRectFilled(ImVec2(x0, y), ImVec2(at, y + barH), rgba(accent, dim), barH / 2);
        list_->AddCircleFilled(ImVec2(at, r.y + r.h / 2 + 2 * s), knob, IM_COL32(0, 0, 0, 70));
        list_->AddCircleFilled(ImVec2(at, r.y + r.h / 2), knob,
                               IM_COL32(255, 255, 255, static_cast<int>(255 * dim)));
    } else if (const auto* bar = dynamic_cast<const Scrollbar*>(state.control)) {
        // The handle runs along the bar's long side: from the top, or from the left.
        const bool upright = r.h >= r.w;
        const float length = upright ? r.h : r.w;
        // The handle is never shorter than the bar is thick, so it stays easy to grab. A bar 400
        // long with size 0.25 has a handle of 100, and at value 0.5 it starts at (400 - 100) * 0.5
        // = 150.
        const float handle = std::max(length * bar->size(), std::min(r.w, r.h));
        const float from = (length - handle) * bar->value();
        if (track != 0) {
            list_->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), track,
                                 std::min(r.w, r.h) / 2);
        }
        const ImVec2 min = upright ? ImVec2(r.x, r.y + from) : ImVec2(r.x + from, r.y);
        const ImVec2 max = upright ? ImVec2(r.x + r.w, r.y + from + handle)
                                   : ImVec2(r.x + from + handle, r.y + r.h);
        list_->AddRectFilled(min, max,
                             state.pressed ? IM_COL32(255, 255, 255, 255)
                                           : IM_COL32(220, 224, 232, static_cast<int>(230 * dim)),
                             std::min(r.w, r.h) / 2);
    } else if (const auto* field = dynamic_cast<const InputField*>(state.control)) {
        if (track != 0) {
            list_->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h),
                                 IM_COL32(248, 248, 250, static_cast<int>(240 * dim)),
                                 std::min(r.h * 0.3f, 14 * s));
        }
        const bool editing = editing_ != nullptr && editing_->isEditing(object);
        // While the field is being edited, the text in progress is shown in place of the field's
        // stored one.
        const std::string& shown = editing ? editing_->text() : field->text();
        // Dark text on a light box, light text on a dark one.
        const Color box = image != nullptr ? image->color : Color{0.97f, 0.97f, 0.98f, 1};
        // Weighted brightness, since green looks brighter to the eye than red or blue; above one
        // half the box counts as light.
        const bool lightBox = box.r * 0.3f + box.g * 0.59f + box.b * 0.11f > 0.5f;
        const Color ink = lightBox ? Color{0.08f, 0.09f, 0.12f, dim} : Color{1, 1, 1, dim};
        // In reference units, because it is applied before the rectangle is converted to the
        // screen and so scales with the canvas.
        const float pad = 12;
        Rect inside = state.control->rect;
        inside.x += pad;
        inside.w -= 2 * pad;
        const float size = state.control->rect.h * 0.45f;
        // The placeholder gives way as soon as editing starts, even while the text is still empty,
        // so that the caret does not stand in front of it.
        if (shown.empty() && !editing) {
            paintText(field->placeholderLabel != nullptr ? field->placeholderLabel->text
                                                         : field->placeholder,
                      inside, {ink.r, ink.g, ink.b, 0.45f * dim}, size, "left");
        } else {
            paintText(shown, inside, ink, size, "left");
        }
        // Shown for the first half of each second of ImGui's clock, which is 30 layouts on and 30
        // off at the fixed step set in layOut.
        if (editing && std::fmod(ImGui::GetTime(), 1.0) < 0.5) {
            const Font& font = fontFor(size * s);
            // Measured with the same font and pixel size that paintText uses, so the caret falls
            // right after the last letter of the left-aligned text.
            const float width = font.font->CalcTextSizeA(size * s, FLT_MAX, 0, shown.c_str()).x;
            const float x = screenRect(inside).x + width + 2 * s;
            list_->AddLine(ImVec2(x, r.y + r.h * 0.22f), ImVec2(x, r.y + r.h * 0.78f), rgba(ink),
                           std::max(1.5f, 2 * s));
        }
    }
}

// Takes the rectangle and font size in reference units and scales both itself, so callers must not
// pass screen pixels. Empty labels and fully transparent ones add no vertices at all.
void WidgetPainter::paintText(const std::string& label, const Rect& rect, const Color& color,
                              float fontSize, const std::string& align) {
    if (label.empty() || color.a <= 0) {
        return;
    }
    const std::string& text = shownText(label, printable_);
    const Rect r = screenRect(rect);
    const float pixels = fontSize * canvas_.uiScale();
    const Font& font = fontFor(pixels);
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    ImVec2 size = font.font->CalcTextSizeA(pixels, FLT_MAX, 0, begin, end);
    float wrap = 0;
    // Wrapping needs a space to break at; one long word stays on its line and may run past the
    // rectangle. The wrapped block is measured again so that it can be centred by its new height.
    if (size.x > r.w && r.w > 0 && text.find(' ') != std::string::npos) {
        wrap = r.w;
        size = font.font->CalcTextSizeA(pixels, FLT_MAX, wrap, begin, end);
    }
    float x = r.x;
    if (align == "center") {
        x = r.x + (r.w - size.x) / 2;
    } else if (align == "right") {
        x = r.x + r.w - size.x;
    }
    // Glyphs placed on whole pixels stay sharp; a fraction would smear them over two pixels when
    // the atlas is sampled.
    const ImVec2 at{std::round(x), std::round(r.y + (r.h - size.y) / 2)};
    // A thin outline in the opposite shade and a soft drop shadow keep a label readable over
    // any part of the city: light text on a bright sky, dark text on a dark button.
    const bool light = color.r * 0.3f + color.g * 0.59f + color.b * 0.11f > 0.45f;
    const ImU32 rim = light ? IM_COL32(0, 0, 0, static_cast<int>(150 * color.a))
                            : IM_COL32(255, 255, 255, static_cast<int>(120 * color.a));
    const float edge = std::max(1.0f, std::round(1.2f * canvas_.uiScale()));
    const float drop = std::max(1.0f, 2 * canvas_.uiScale());
    // The order matters: shadow, then four copies of the rim shifted by one edge width, then the
    // letters themselves on top. Each pass must use the same wrap width, or the lines would break
    // in different places.
    list_->AddText(font.font, pixels, ImVec2(at.x + drop * 0.5f, at.y + drop),
                   IM_COL32(0, 0, 0, static_cast<int>(90 * color.a)), begin, end, wrap);
    for (const ImVec2 offset :
         {ImVec2(-edge, 0), ImVec2(edge, 0), ImVec2(0, -edge), ImVec2(0, edge)}) {
        list_->AddText(font.font, pixels, ImVec2(at.x + offset.x, at.y + offset.y), rim, begin, end,
                       wrap);
    }
    list_->AddText(font.font, pixels, at, rgba(color), begin, end, wrap);
}

}  // namespace rs

namespace rs {

namespace {

// Climbs to the root and multiplies on the way back, so the parent's transform is applied after
// the object's own.
glm::mat4 worldMatrix(const SceneObject& object) {
    const glm::mat4 local = modelMatrix(object.transform());
    return object.parent() == nullptr ? local : worldMatrix(*object.parent()) * local;
}

}  // namespace

void WidgetPainter::paintWorldText(const Text& text) {
    if (!view_.valid || text.text.empty() || text.color.a <= 0) {
        return;
    }
    const glm::mat4 world = worldMatrix(text.object());
    // The last column of the matrix is the object's position in the world; the text is centred on
    // it.
    const glm::vec3 centre{world[3]};
    // The readable side looks along the object's negative z axis. The dot product below is
    // positive only when the eye is on that side.
    const glm::vec3 facing = -glm::vec3(world[2]);
    // Too far to read, or seen from behind.
    if (glm::length(centre - view_.eye) > std::min(view_.farClip, 60.0f) ||
        glm::dot(facing, view_.eye - centre) <= 0) {
        return;
    }
    // Laid out at the atlas's largest size, then every glyph corner is placed in the world and
    // projected, so the letters sit on the plate in perspective.
    const Font& font = fonts_.back();
    const std::string& shown = shownText(text.text, printable_);
    const char* begin = shown.c_str();
    const char* end = begin + shown.size();
    const ImVec2 size = font.font->CalcTextSizeA(font.pixels, FLT_MAX, 0, begin, end);
    const float metresPerPixel = text.fontSize / 100.0f / font.pixels;
    ImDrawList& list = *worldList_;
    // Marks where this text's vertices begin, so the loop below moves only them and leaves texts
    // projected earlier alone.
    const int first = list.VtxBuffer.Size;
    // Laid out unclipped: the glyphs only reach the screen once they are projected.
    list.PushClipRect(ImVec2(-1e5f, -1e5f), ImVec2(1e5f, 1e5f), false);
    list.AddText(font.font, font.pixels, ImVec2(0, 0), rgba(text.color), begin, end);
    list.PopClipRect();
    for (int i = first; i < list.VtxBuffer.Size; ++i) {
        ImDrawVert& v = list.VtxBuffer[i];
        // Centres the text on the object and turns y upwards. For a layout of 200 by 72 pixels,
        // the corner (0, 0) becomes (-100, 36) before scaling.
        const glm::vec4 local{(v.pos.x - size.x / 2) * metresPerPixel,
                              (size.y / 2 - v.pos.y) * metresPerPixel, 0, 1};
        const glm::vec4 clip = view_.viewProjection * (world * local);
        // At or behind the eye, dividing by w would blow the point up or mirror it, so the corner
        // is made transparent and not projected.
        if (clip.w <= 0.01f) {
            v.col = 0;
            continue;
        }
        // Maps -1 to 1 onto the picture, with y flipped because pixel rows run downwards. In an
        // 800 by 600 picture, a projected point (0, 0.5) lands on (400, 150).
        v.pos = ImVec2((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width_),
                       (0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(height_));
    }
}

}  // namespace rs
