// Rigid body: the component side of a physics body.
#include "platform/physics/RigidBody.h"

#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace rs {

// Builds a physics body on demand from the component's fields and the object's Collider, and keeps
// it in the scene's physics world while the component is enabled. Most calls go through body(),
// which makes the body at first use. From then on the same body serves across every disable and
// enable.
void RigidBody::describe(Describe<RigidBody>& d) {
    d.bind("mass", &RigidBody::mass)
        .optional()
        .range(0.001, 1000000)
        .bind("isKinematic", &RigidBody::isKinematic)
        .optional();
}

PhysicsBody& RigidBody::body() {
    // Mass, motion, shape and friction are read here once, so writing to the mass or isKinematic
    // field after this point does not reach the body.
    if (!body_) {
        BodySpec desc;
        desc.motion = isKinematic ? BodyMotion::Kinematic : BodyMotion::Dynamic;
        desc.mass = mass;
        if (const Collider* collider = object().getComponent<Collider>()) {
            desc.shape = collider->resolvedShape();
            desc.friction = collider->friction;
        } else {
            log().error("RigidBody on '" + object().path() +
                        "' has no Collider; a box of 1 m is used");
        }
        body_ =
            std::make_unique<PhysicsBody>(desc, object().worldPosition(), object().worldRotation());
        body_->setOwner(&object());
    }
    return *body_;
}

void RigidBody::moveTo(Vec3 position, Quat rotation) {
    object().setWorldPosition(position);
    object().setWorldRotation(rotation);
    body().moveTo(position, rotation);
}

RigidBody::Constraints RigidBody::constraints() const {
    // Asking for constraints does not make a body, unlike velocity().
    return body_ ? body_->constraints() : Constraints::None;
}

void RigidBody::setConstraints(Constraints constraints) {
    body().setConstraints(constraints);
}

Vec3 RigidBody::velocity() {
    return body().velocity();
}

void RigidBody::setVelocity(Vec3 velocity) {
    body().setVelocity(velocity);
}

void RigidBody::setMass(float kilograms) {
    mass = kilograms;
    body().setMass(kilograms);
}

void RigidBody::onEnable() {
    // The object may have been put somewhere else while it was hidden.
    body().moveTo(object().worldPosition(), object().worldRotation());
    scene().service<PhysicsWorld>().addBody(body());
}

void RigidBody::onDisable() {
    // A body that was never made, or is in no world, has nothing to leave; the body itself is kept
    // for the next onEnable.
    if (body_ && body_->world() != nullptr) {
        body_->world()->removeBody(*body_);
    }
}

}  // namespace rs
