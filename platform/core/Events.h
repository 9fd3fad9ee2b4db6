// Events: trigger contacts and pointer events, delivered to the components of one object.
#pragma once

#include "platform/core/Component.h"

namespace rs {

// Each reaches every component of the target object that would get its Start now: awake,
// enabled, on a shown object, and neither removed nor waiting for removal, checked for each
// component as its turn comes (a hook earlier in the same delivery may change it).

// To every component of `volume`: the body of `other` entered, stays inside (once per fixed
// step), left. The physics system calls these from its fixed step.
void sendTriggerEnter(SceneObject& volume, SceneObject& other);
void sendTriggerStay(SceneObject& volume, SceneObject& other);
void sendTriggerExit(SceneObject& volume, SceneObject& other);

enum class PointerHook { Enter, Exit, Down, Up, Click, Drag, EndDrag };

// To every component of `target`; the controls layer calls it at the frame's pointer stage.
void sendPointer(SceneObject& target, PointerHook hook, const PointerEvent& e);

}  // namespace rs
