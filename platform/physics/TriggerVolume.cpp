// Trigger volume: hands the physics world's reports to the components of its object.
#include "platform/physics/TriggerVolume.h"

#include "platform/core/Describe.h"
#include "platform/core/Events.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace rs {

// Turns the configured shape into a physics trigger and passes its reports on as events between
// scene objects. awake() makes the trigger, which must exist before onEnable() and onDisable() use
// it without a null check. While enabled, the trigger sits in the scene's physics world, whose
// reports come back through the three listener methods.
void TriggerVolume::describe(Describe<TriggerVolume>& d) {
    d.bind("shape", &TriggerVolume::shape)
        .optional()
        .bind("size", &TriggerVolume::size)
        .optional()
        .range(0.001, 10000)
        .bind("center", &TriggerVolume::center)
        .optional()
        .range(-100000, 100000);
}

void TriggerVolume::awake() {
    std::optional<ShapeKind> kind = shapeKindNamed(shape);
    if (!kind) {
        log().error("TriggerVolume on '" + object().path() + "': no shape '" + shape +
                    "'; a box is used");
    }
    // An unknown shape name falls back to a box but keeps the configured size and center.
    ShapeSpec resolved{kind.value_or(ShapeKind::Box), size, center};
    // The listener base is private, so the conversion must be written here, inside the class;
    // make_unique could not do it.
    trigger_ = std::make_unique<PhysicsTrigger>(resolved, object().worldPosition(),
                                                object().worldRotation(),
                                                static_cast<TriggerListener*>(this));
    trigger_->setOwner(&object());
}

void TriggerVolume::onEnable() {
    scene().service<PhysicsWorld>().addTrigger(*trigger_);
}

void TriggerVolume::onDisable() {
    if (trigger_->world() != nullptr) {
        trigger_->world()->removeTrigger(*trigger_);
    }
}

void TriggerVolume::triggerEnter(PhysicsTrigger&, PhysicsBody& body) {
    // A body made without a scene object has nothing to name in the event, so its report is
    // dropped.
    if (body.owner() != nullptr) {
        sendTriggerEnter(object(), *body.owner());
    }
}

void TriggerVolume::triggerStay(PhysicsTrigger&, PhysicsBody& body) {
    if (body.owner() != nullptr) {
        sendTriggerStay(object(), *body.owner());
    }
}

void TriggerVolume::triggerExit(PhysicsTrigger&, PhysicsBody& body) {
    if (body.owner() != nullptr) {
        sendTriggerExit(object(), *body.owner());
    }
}

}  // namespace rs
