// Control check: existence, kind, visibility and interactability, with one wording each.
#include "platform/input/ControlCheck.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"

namespace rs {

namespace {

// Decides whether an object can be worked as a given kind of control and words the refusal if it
// cannot. checkControl puts its questions in a fixed order and returns at the first failure, using
// controlOf to find a matching component and answersInput to judge whether input is accepted. The
// other two answers are for callers that track pointers and coverage themselves. The reasons
// passed in here are string literals, so the view in the answer stays valid for the whole run.
ControlAnswer refused(Refusal refusal, std::string_view reason) {
    return {refusal, reason};
}

// The component of `object` the action works, or nullptr when there is none.
const Component* controlOf(const SceneObject& object, ControlKind kind) {
    for (const auto& c : object.components()) {
        const Component* component = c.get();
        switch (kind) {
            case ControlKind::Pointer:
                if (component->handlesPointer()) {
                    return component;
                }
                break;
            case ControlKind::Slider:
                if (dynamic_cast<const Slider*>(component) != nullptr ||
                    dynamic_cast<const Scrollbar*>(component) != nullptr) {
                    return component;
                }
                break;
            case ControlKind::InputField:
                if (dynamic_cast<const InputField*>(component) != nullptr) {
                    return component;
                }
                break;
        }
    }
    return nullptr;
}

// One Selectable that does not accept input vetoes the object, even if another component on it is
// enabled. For Pointer the enabled component must also handle pointers, so an enabled plain image
// beside a disabled handler does not count.
bool answersInput(const SceneObject& object, ControlKind kind) {
    bool someEnabled = false;
    for (const auto& c : object.components()) {
        const auto* selectable = dynamic_cast<const Selectable*>(c.get());
        if (selectable != nullptr && !selectable->acceptsInput()) {
            return false;
        }
        if (c->enabled() && (kind != ControlKind::Pointer || c->handlesPointer())) {
            someEnabled = true;
        }
    }
    return someEnabled;
}

}  // namespace

ControlAnswer checkControl(const SceneObject* object, ControlKind kind) {
    if (object == nullptr) {
        return refused(Refusal::NoSuchObject, "no such object");
    }
    // Kind is tested before visibility, so a hidden object without a pointer handler reads "not a
    // control", not "hidden".
    if (controlOf(*object, kind) == nullptr) {
        switch (kind) {
            case ControlKind::Pointer:
                return refused(Refusal::NotThatKind, "not a control");
            case ControlKind::Slider:
                return refused(Refusal::NotThatKind, "not a slider");
            case ControlKind::InputField:
                return refused(Refusal::NotThatKind, "not an input field");
        }
    }
    if (!object->activeInHierarchy() || object->removalPending()) {
        return refused(Refusal::Hidden, "hidden");
    }
    if (!answersInput(*object, kind)) {
        return refused(Refusal::NotInteractable, "not interactable");
    }
    // The default answer carries Refusal::None and an empty reason, which answered() reads as
    // success.
    return {};
}

ControlAnswer notHeld() {
    return refused(Refusal::NotHeld, "not held");
}

ControlAnswer coveredControl() {
    return refused(Refusal::Covered, "covered");
}

}  // namespace rs
