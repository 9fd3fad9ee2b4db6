// Value controls: toggles, sliders, input fields and scroll bars, which pass their value on.
//
// Each calls its scene-wired operations with its current value whenever the value changes:
// a toggle a bool, a slider and a scroll bar a float, an input field its text. A wired call with
// a fixed argument in the scene file keeps that argument. Setting the value from code notifies
// the same way, as players expect of these widgets (a panel that moves a slider to the saved
// level also applies the level); the ...WithoutNotify setters only move the control. The value a
// scene file gives is loaded without notifying.
#pragma once

#include <string>

#include "platform/core/ActionList.h"
#include "platform/ui/Widgets.h"

namespace rs {

class Toggle : public Selectable {
public:
    static void describe(Describe<Toggle>& d);

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }

    ActionList onValueChanged{ArgKind::Bool};

protected:
    void onPointerClick(const PointerEvent&) override;

private:
    bool isOn_ = false;
};

class Slider : public Selectable {
public:
    static void describe(Describe<Slider>& d);

    float value() const { return value_; }
    // Clamped into minValue..maxValue.
    void setValue(float value);
    void setValueWithoutNotify(float value);

    float minValue = 0;
    float maxValue = 1;
    ActionList onValueChanged{ArgKind::Float};

protected:
    // Pressing or dragging along the slider's rectangle moves the handle under the pointer.
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

private:
    float value_ = 0;
};

class InputField : public Selectable {
public:
    static void describe(Describe<InputField>& d);

    const std::string& text() const { return text_; }
    // What the player typed so far; cut to characterLimit characters when one is set (never
    // inside a character's UTF-8 sequence).
    void setText(const std::string& text);
    void setTextWithoutNotify(const std::string& text);
    // The player finished typing (enter, or focus moved away).
    void endEdit();
    // A tap on the field gives it the keyboard until the editing ends; the window types into
    // the field that has it.
    bool isFocused() const { return focused_; }

    // Shown greyed while the text is empty: the label's text when one is given (a controller may
    // change it), else this text.
    std::string placeholder;
    Text* placeholderLabel = nullptr;
    // 0: no limit.
    int characterLimit = 0;
    ActionList onValueChanged{ArgKind::Text};
    ActionList onEndEdit{ArgKind::Text};

protected:
    void onPointerClick(const PointerEvent&) override;

private:
    std::string limited(const std::string& text) const;

    std::string text_;
    bool focused_ = false;
};

class Scrollbar : public Selectable {
public:
    static void describe(Describe<Scrollbar>& d);

    float value() const { return value_; }
    // Clamped into 0..1: 0 at the start of the content, 1 at its end.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    // The handle's share of the bar, 0..1.
    float size() const { return size_; }
    void setSize(float size);

    ActionList onValueChanged{ArgKind::Float};

protected:
    // A drag moves the handle along the bar's long side.
    void onDrag(const PointerEvent& e) override;

private:
    float value_ = 0;
    float size_ = 0.2f;
};

}  // namespace rs
