// Event trigger: press and release calls.
#include "platform/ui/EventTrigger.h"

#include "platform/core/Describe.h"

namespace rs {

void EventTrigger::describe(Describe<EventTrigger>& d) {
    d.bind("onPress", &EventTrigger::onPress)
        .optional()
        .bind("onRelease", &EventTrigger::onRelease)
        .optional();
}

void EventTrigger::onPointerDown(const PointerEvent&) {
    onPress.invoke();
}

void EventTrigger::onPointerUp(const PointerEvent&) {
    onRelease.invoke();
}

}  // namespace rs
