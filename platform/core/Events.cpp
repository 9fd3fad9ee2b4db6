// Events: the guarded delivery of trigger and pointer hooks.
#include "platform/core/Events.h"

#include "platform/core/SceneObject.h"

namespace rs {

// The one place outside the scene that may call a component's event hooks.
class EventDelivery {
public:
    // Runs `call` on the target's components in list order, testing each one just before its turn.
    // The trigger and pointer hooks below all go through here, so they share one set of
    // conditions.
    template <class Call>
    static void toComponents(SceneObject& target, Call call) {
        // By index: a hook may add components to its own object.
        const auto& components = target.components();
        // The size is read again on every pass, so a component appended by a hook is reached in
        // this same delivery, and then has to pass the test below like the others.
        for (size_t i = 0; i < components.size(); ++i) {
            Component& c = *components[i];
            // With two components, if the first one's hook disables the second, the second gets no
            // call.
            if (c.awoken_ && !c.removed() && c.isActiveAndEnabled()) {
                call(c);
            }
        }
    }

    // Delivery is one way: the components of `volume` hear about `other`, and those of `other` are
    // told nothing by this call.
    static void enter(SceneObject& volume, SceneObject& other) {
        toComponents(volume, [&](Component& c) { c.onTriggerEnter(other); });
    }
    static void stay(SceneObject& volume, SceneObject& other) {
        toComponents(volume, [&](Component& c) { c.onTriggerStay(other); });
    }
    static void exit(SceneObject& volume, SceneObject& other) {
        toComponents(volume, [&](Component& c) { c.onTriggerExit(other); });
    }

    // Picks the hook once, before the walk, so every component reached gets the same member
    // function and the same event.
    static void pointer(SceneObject& target, PointerHook hook, const PointerEvent& e) {
        // Starts null and the switch has no default, so a new PointerHook value needs its own case
        // here before it can be sent.
        void (Component::*call)(const PointerEvent&) = nullptr;
        switch (hook) {
            case PointerHook::Enter:
                call = &Component::onPointerEnter;
                break;
            case PointerHook::Exit:
                call = &Component::onPointerExit;
                break;
            case PointerHook::Down:
                call = &Component::onPointerDown;
                break;
            case PointerHook::Up:
                call = &Component::onPointerUp;
                break;
            case PointerHook::Click:
                call = &Component::onPointerClick;
                break;
            case PointerHook::Drag:
                call = &Component::onDrag;
                break;
            case PointerHook::EndDrag:
                call = &Component::onEndDrag;
                break;
        }
        // The hooks' return type is void, so a component has no result with which to mark the
        // event as handled and stop it there.
        toComponents(target, [&](Component& c) { (c.*call)(e); });
    }
};

void sendTriggerEnter(SceneObject& volume, SceneObject& other) {
    EventDelivery::enter(volume, other);
}

void sendTriggerStay(SceneObject& volume, SceneObject& other) {
    EventDelivery::stay(volume, other);
}

void sendTriggerExit(SceneObject& volume, SceneObject& other) {
    EventDelivery::exit(volume, other);
}

void sendPointer(SceneObject& target, PointerHook hook, const PointerEvent& e) {
    EventDelivery::pointer(target, hook, e);
}

}  // namespace rs
