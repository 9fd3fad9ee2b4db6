// Value controls: bindings, clamping, pointer handling and change notification.
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Describe.h"
#include "platform/text/Utf8.h"

namespace rs {

// Keeps each control's value within its limits and calls the wired operations when that value
// really changes. Pointer handlers that change a value go through the notifying setters, which
// compare old and new; the describe functions name the quiet setters for loading. The new value is
// stored before the calls are made, so a call that reads the control sees it, and one that sets
// the same value again ends there.
void Toggle::describe(Describe<Toggle>& d) {
    d.property("isOn", &Toggle::isOn, &Toggle::setIsOnWithoutNotify)
        .bind("interactable", &Toggle::interactable)
        .optional()
        .bind("rect", &Toggle::rect)
        .optional()
        .range(-100000, 100000)
        .bind("onValueChanged", &Toggle::onValueChanged)
        .optional()
        .op("SetIsOn", &Toggle::setIsOn);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) {
        return;
    }
    isOn_ = on;
    onValueChanged.invoke(isOn_);
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (acceptsInput()) {
        setIsOn(!isOn_);
    }
}

// The range comes before the value, so the value is clamped into the scene's own range.
void Slider::describe(Describe<Slider>& d) {
    d.bind("minValue", &Slider::minValue)
        .optional()
        .finite()
        .bind("maxValue", &Slider::maxValue)
        .optional()
        .finite()
        .rule("maxValue", "must be above minValue",
              [](const Slider& s) { return s.minValue < s.maxValue; })
        .property("value", &Slider::value, &Slider::setValueWithoutNotify)
        .finite()
        .bind("interactable", &Slider::interactable)
        .optional()
        .bind("rect", &Slider::rect)
        .optional()
        .range(-100000, 100000)
        .bind("onValueChanged", &Slider::onValueChanged)
        .optional()
        .op("SetValue", &Slider::setValue);
}

// A value that is no number leaves the control as it is, so nothing it calls ever gets one; an
// infinite one is clamped like any other.
void Slider::setValueWithoutNotify(float value) {
    if (std::isnan(value)) {
        return;
    }
    // std::clamp needs its low end first, and code may set the two fields in either order. With
    // minValue 10 and maxValue 0, a value of 12 becomes 10.
    float low = std::min(minValue, maxValue);
    float high = std::max(minValue, maxValue);
    value_ = std::clamp(value, low, high);
}

void Slider::setValue(float value) {
    float before = value_;
    setValueWithoutNotify(value);
    // Compared after clamping: a slider at 1 in the range 0..1 that is given 1.5 lands on 1 again
    // and calls nothing.
    if (value_ != before) {
        onValueChanged.invoke(value_);
    }
}

void Slider::onPointerDown(const PointerEvent& e) {
    // The width is a divisor, so it must be above 0. With rect.x 100, a width of 200 and the range
    // 0..10, a press at 150 gives 0.25 and the value 2.5; past either end the handle stays at that
    // end.
    if (acceptsInput() && rect.w > 0) {
        float along = std::clamp((e.x - rect.x) / rect.w, 0.0f, 1.0f);
        // Weighted, not min + (max - min) * along: the difference of a wide range's ends
        // overflows to infinity, and infinity times 0 is no number.
        setValue(minValue * (1 - along) + maxValue * along);
    }
}

// The value follows the pointer's position, not its movement, so a drag is handled as a fresh
// press at each step.
void Slider::onDrag(const PointerEvent& e) {
    onPointerDown(e);
}

void InputField::describe(Describe<InputField>& d) {
    // Bound before the text, because setting the text cuts it to the limit in force at that
    // moment.
    d.bind("characterLimit", &InputField::characterLimit)
        .optional()
        .range(0, 10000)
        .property("text", &InputField::text, &InputField::setTextWithoutNotify)
        .bind("placeholder", &InputField::placeholder)
        .optional()
        .bind("placeholderLabel", &InputField::placeholderLabel)
        .optional()
        .bind("interactable", &InputField::interactable)
        .optional()
        .bind("rect", &InputField::rect)
        .optional()
        .range(-100000, 100000)
        .bind("onValueChanged", &InputField::onValueChanged)
        .optional()
        .bind("onEndEdit", &InputField::onEndEdit)
        .optional()
        .op("SetText", &InputField::setText);
}

// The limit counts characters, not bytes: with a limit of 2, "éa1" keeps "éa", which is three
// bytes.
std::string InputField::limited(const std::string& text) const {
    return characterLimit > 0 ? utf8::prefix(text, static_cast<size_t>(characterLimit)) : text;
}

void InputField::setTextWithoutNotify(const std::string& text) {
    text_ = limited(text);
}

void InputField::setText(const std::string& text) {
    // Cut before comparing: with a limit of 3 and "abc" in the field, "abcd" becomes "abc" again
    // and nothing is called.
    std::string next = limited(text);
    if (next == text_) {
        return;
    }
    text_ = std::move(next);
    onValueChanged.invoke(text_);
}

void InputField::onPointerClick(const PointerEvent&) {
    focused_ = true;
}

void InputField::endEdit() {
    // Focus goes first, so the calls find the field no longer being edited. They are made even
    // when the text did not change.
    focused_ = false;
    onEndEdit.invoke(text_);
}

void Scrollbar::describe(Describe<Scrollbar>& d) {
    d.property("size", &Scrollbar::size, &Scrollbar::setSize)
        .range(0, 1)
        .property("value", &Scrollbar::value, &Scrollbar::setValueWithoutNotify)
        .range(0, 1)
        .bind("interactable", &Scrollbar::interactable)
        .optional()
        .bind("rect", &Scrollbar::rect)
        .optional()
        .range(-100000, 100000)
        .bind("onValueChanged", &Scrollbar::onValueChanged)
        .optional()
        .op("SetValue", &Scrollbar::setValue);
}

void Scrollbar::setValueWithoutNotify(float value) {
    // No number compares unequal even to itself, so once stored it would make setValue() see a
    // change every time.
    if (!std::isnan(value)) {
        value_ = std::clamp(value, 0.0f, 1.0f);
    }
}

void Scrollbar::setValue(float value) {
    float before = value_;
    setValueWithoutNotify(value);
    if (value_ != before) {
        onValueChanged.invoke(value_);
    }
}

void Scrollbar::setSize(float size) {
    if (!std::isnan(size)) {
        size_ = std::clamp(size, 0.0f, 1.0f);
    }
}

void Scrollbar::onDrag(const PointerEvent& e) {
    bool horizontal = rect.w >= rect.h;
    // The handle fills size_ of the bar and travels over the rest: a bar 200 long with size 0.2
    // leaves a track of 160, so a drag of 40 adds 0.25. At size 1 the track is 0, and the check
    // below avoids dividing by it.
    float track = (horizontal ? rect.w : rect.h) * (1 - size_);
    if (acceptsInput() && track > 0) {
        setValue(value_ + (horizontal ? e.dx : e.dy) / track);
    }
}

}  // namespace rs
