// Event trigger: scene-wired calls on a control's press and on its release, for controls that act
// while held (pedals, steering buttons, a horn) rather than on a click.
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

protected:
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
};

}  // namespace rs
