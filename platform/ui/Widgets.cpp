// Interface widgets: bindings, fill saturation and clicks.
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Describe.h"

namespace rs {

// Binds the widgets' fields for scene files and carries out the behaviour of images and buttons.
// An image keeps its rect with y down from the canvas top while pointer positions count y upwards,
// so its two conversions flip y through canvasHeight. A button's pointer click goes through
// click(), which other code can call too.
void Text::describe(Describe<Text>& d) {
    d.bind("text", &Text::text)
        .optional()
        .bind("color", &Text::color)
        .optional()
        .bind("fontSize", &Text::fontSize)
        .optional()
        .range(0.5, 1000)
        .bind("rect", &Text::rect)
        .optional()
        .range(-100000, 100000)
        .bind("align", &Text::align)
        .optional();
}

void Image::describe(Describe<Image>& d) {
    d.property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .finite()
        .bind("color", &Image::color)
        .optional()
        .bind("sprite", &Image::sprite)
        .optional()
        .bind("rect", &Image::rect)
        .optional()
        .range(-100000, 100000)
        .bind("fillMethod", &Image::fillMethod)
        .optional()
        .bind("blocksPointer", &Image::blocksPointer)
        .optional();
}

// A fill that is no number keeps the one shown.
void Image::setFillAmount(float fill) {
    // std::clamp would hand a NaN straight back, since its comparisons are all false; infinities
    // do saturate.
    if (!std::isnan(fill)) {
        fillAmount_ = std::clamp(fill, 0.0f, 1.0f);
    }
}

// The bracket is the rect's bottom edge measured upwards: with rect.y 100 and rect.h 50 it is 570,
// so a screen y of 600 gives 30.
Vec3 Image::screenPointToLocal(float x, float y) const {
    return {x - rect.x, y - (canvasHeight - rect.y - rect.h), 0};
}

void Image::moveTo(const Vec3& screen) {
    rect.x = screen.x - rect.w / 2;
    rect.y = canvasHeight - screen.y - rect.h / 2;
}

void Button::describe(Describe<Button>& d) {
    d.bind("interactable", &Button::interactable)
        .optional()
        .bind("onClick", &Button::onClick)
        .optional()
        .bind("rect", &Button::rect)
        .optional()
        .range(-100000, 100000)
        .bind("label", &Button::label)
        .optional();
}

void Button::onPointerClick(const PointerEvent&) {
    click();
}

bool Button::click() {
    if (!canBeClicked()) {
        return false;
    }
    onClick.invoke();
    // By index, on a copy of each call: a listener may rebind the button.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        // The copy keeps the running function alive if it clears or grows listeners_, and the size
        // is read again on each pass.
        std::function<void()> call = listeners_[i].call;
        call();
    }
    return true;
}

void Button::addListener(const Component& owner, std::function<void()> call) {
    listeners_.push_back({&owner, std::move(call)});
}

void Button::removeListeners(const Component& owner) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.owner == &owner; });
}

}  // namespace rs
