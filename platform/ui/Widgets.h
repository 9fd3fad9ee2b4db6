// Interface widgets: text labels, images with a fill amount, and buttons. A widget's `rect` is
// [x, y, width, height] in pixels of the 1280x720 canvas; a scene file gives it from the
// object's position, and the loader places it there.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/ActionList.h"
#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/render/Assets.h"

namespace rs {

template <class T>
class Describe;

class Text : public Component {
public:
    static void describe(Describe<Text>& d);

    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 24;
    Rect rect;
    // "left", "center" or "right".
    std::string align = "center";
};

class Image : public Component {
public:
    static void describe(Describe<Image>& d);

    // Screen points count y upwards from the canvas's bottom edge, as touches do.
    static constexpr float canvasHeight = 720;

    // A screen point in the rectangle's own coordinates: (0, 0) at its lower-left corner, x to
    // the right and y upwards, up to its width and height at the far corner.
    Vec3 screenPointToLocal(float x, float y) const;
    // The screen point (y upwards) of a point of the canvas laid out from the top (as rects are).
    static Vec3 screenPoint(float canvasX, float canvasY) {
        return {canvasX, canvasHeight - canvasY, 0};
    }
    // Centres the rectangle on a screen point.
    void moveTo(const Vec3& screen);

    PointerCover pointerCover() const override { return {blocksPointer ? &rect : nullptr, false}; }

    float fillAmount() const { return fillAmount_; }
    // Fill amounts saturate at 0 and 1.
    void setFillAmount(float fill);

    Color color{1, 1, 1, 1};
    const Sprite* sprite = nullptr;
    Rect rect;
    // How a partial fill is drawn: "horizontal", "vertical" or "radial".
    std::string fillMethod = "horizontal";
    // A shown image takes the presses on it, so a panel covers what lies behind it; a decoration
    // (an icon, a badge over a button) lets them through to whatever is under it.
    bool blocksPointer = true;

private:
    float fillAmount_ = 1;
};

// What every control a player works shares: where it is and whether it answers.
class Selectable : public Component {
public:
    // Shown, enabled and interactable: only then does a player's input reach it.
    bool acceptsInput() const { return interactable && isActiveAndEnabled(); }

    PointerCover pointerCover() const override { return {&rect, false}; }

    bool interactable = true;
    Rect rect;
};

class Button : public Selectable {
public:
    static void describe(Describe<Button>& d);

    // A player's click: only a shown, enabled and interactable button answers. The scene's
    // onClick runs first, then the listeners added at run time.
    bool click();
    bool canBeClicked() const { return acceptsInput(); }

    // Listeners a component adds at run time (a trailer binding the release button to itself);
    // the scene's onClick is never touched by them. An owner removes its own before it goes.
    void addListener(const Component& owner, std::function<void()> call);
    void removeAllListeners() { listeners_.clear(); }
    void removeListeners(const Component& owner);

    ActionList onClick;
    // The caption drawn on the button, if it has no child label.
    std::string label;

protected:
    void onPointerClick(const PointerEvent&) override;

private:
    struct Listener {
        const Component* owner;
        std::function<void()> call;
    };
    std::vector<Listener> listeners_;
};

}  // namespace rs
