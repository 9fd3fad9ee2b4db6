// Event trigger: press, release, enter and leave calls.
#include "platform/ui/EventTrigger.h"

#include "platform/core/Describe.h"

namespace rs {

// Passes four pointer events on to the lists wired to them in the scene, one list for each
// handler. Every list is optional, so a control may be wired for its press alone, and no state is
// kept between events.
void EventTrigger::describe(Describe<EventTrigger>& d) {
    d.bind("onPress", &EventTrigger::onPress)
        .optional()
        .bind("onRelease", &EventTrigger::onRelease)
        .optional()
        .bind("onEnter", &EventTrigger::onEnter)
        .optional()
        .bind("onExit", &EventTrigger::onExit)
        .optional();
}

void EventTrigger::onPointerDown(const PointerEvent&) {
    onPress.invoke();
}

void EventTrigger::onPointerUp(const PointerEvent&) {
    onRelease.invoke();
}

void EventTrigger::onPointerEnter(const PointerEvent&) {
    onEnter.invoke();
}

void EventTrigger::onPointerExit(const PointerEvent&) {
    onExit.invoke();
}

}  // namespace rs
