// Control check: the one place that says whether a control answers a player now, and why not.
#pragma once

#include <string_view>

namespace rs {

class SceneObject;

// Why a control did not answer.
enum class Refusal { None, NoSuchObject, NotThatKind, Hidden, NotInteractable, Covered, NotHeld };

struct ControlAnswer {
    Refusal refusal = Refusal::None;
    // "no such object", "not a control", "not a slider", "not an input field", "hidden",
    // "not interactable", "covered", "not held"; empty when the control answered.
    std::string_view reason;
    bool answered() const { return refusal == Refusal::None; }
};

// What an action needs of the object it addresses.
enum class ControlKind {
    // Pointer events: a component that takes them (a button, a toggle, a slider, or any image
    // or panel with a pointer handler).
    Pointer,
    // A value along a range: a slider or a scroll bar.
    Slider,
    InputField,
};

// In this order: the object exists, is that kind of control, is shown (it and every parent),
// and answers input: a button, toggle, slider or input field only while enabled and
// interactable, any other handler while one of them is enabled.
ControlAnswer checkControl(const SceneObject* object, ControlKind kind);

// The answer for a release with no pointer holding the control.
ControlAnswer notHeld();
// The answer for a control a finger cannot reach: a panel lies over it.
ControlAnswer coveredControl();

}  // namespace rs
