// Trigger volume: reports the moving bodies that enter, stay in and leave its shape to every
// component of its object (onTriggerEnter / onTriggerStay / onTriggerExit, with the body's
// object, whose tag says what it is, e.g. "Player"). Enter and exit come once per body, stay once
// per fixed step per body inside (not in the step of its enter); static scenery and other volumes
// are never reported. It follows its object if that moves, joins the scene's physics world when
// shown and leaves it when hidden or removed; a body inside when either leaves gets no exit, and
// an enter when they meet again.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/physics/CollisionShape.h"
#include "platform/physics/PhysicsTrigger.h"

namespace rs {

template <class T>
class Describe;

class TriggerVolume : public Component, private TriggerListener {
public:
    static void describe(Describe<TriggerVolume>& d);

    // As a Collider's: "box", "plane", "cylinder" or "sphere", its size and centre.
    std::string shape = "box";
    Vec3 size{1, 1, 1};
    Vec3 center;

    // Bodies inside after the last fixed step.
    size_t bodyCount() const { return trigger_ ? trigger_->bodyCount() : 0; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    void triggerEnter(PhysicsTrigger& trigger, PhysicsBody& body) override;
    void triggerStay(PhysicsTrigger& trigger, PhysicsBody& body) override;
    void triggerExit(PhysicsTrigger& trigger, PhysicsBody& body) override;

    std::unique_ptr<PhysicsTrigger> trigger_;
};

}  // namespace rs
