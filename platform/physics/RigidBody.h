// Rigid body: makes its object move with physics. The shape is the object's Collider; the body
// joins the scene's physics world when shown (never before the scene is live) and leaves it when
// hidden or removed. After each fixed step a moving body writes its pose to its object; a
// kinematic one takes its object's pose before each step instead.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/physics/PhysicsBody.h"

namespace rs {

template <class T>
class Describe;

class RigidBody : public Component {
public:
    using Constraints = BodyConstraints;

    static void describe(Describe<RigidBody>& d);

    // Kilograms, at the start; setMass changes it later.
    float mass = 1;
    // Moved only by its object (a lift, a barrier); set before the scene starts.
    bool isKinematic = false;

    // The body, made from the object's Collider when first needed (a box of 1 m, with an error
    // entry, if the object has none).
    PhysicsBody& body();

    // Puts the object and its body there at once, keeping the velocity.
    void moveTo(Vec3 position, Quat rotation);
    Constraints constraints() const;
    // FreezeAll holds the body where it stands and stops it; None lets it move again from rest.
    void setConstraints(Constraints constraints);
    Vec3 velocity();
    void setVelocity(Vec3 velocity);
    void setMass(float kilograms);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::unique_ptr<PhysicsBody> body_;
};

}  // namespace rs
