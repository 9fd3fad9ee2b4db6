// Event trigger: scene-wired calls on a control's press and on its release, for controls that act
// while held (pedals, steering buttons, a horn) rather than on a click; and on a pointer coming
// over an object or leaving it (a panel over which the showroom camera must not turn).
#pragma once

#include "platform/core/ActionList.h"
#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;

class EventTrigger : public Component {
public:
    static void describe(Describe<EventTrigger>& d);

    // The pointer went down on the object; it came up again (wherever it is by then).
    ActionList onPress;
    ActionList onRelease;
    // A pointer came over the object or one of its children, or left them all.
    ActionList onEnter;
    ActionList onExit;

protected:
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerEnter(const PointerEvent&) override;
    void onPointerExit(const PointerEvent&) override;
};

}  // namespace rs
