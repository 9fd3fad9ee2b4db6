// Trigger volume: a Bullet collision object without contact response.
#include "platform/physics/PhysicsTrigger.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace rs {

namespace {
// Room for the bodies a volume usually holds at once, so a step never grows the list.
constexpr size_t usualOccupants = 4;
}  // namespace

// Makes a plain collision object, without mass or velocity. It notices nothing until
// PhysicsWorld::addTrigger takes it in. The listener is not owned and must stay alive while the
// volume can still report.
PhysicsTrigger::PhysicsTrigger(const ShapeSpec& shape, Vec3 position, Quat rotation,
                               TriggerListener* listener)
    : shape_(std::make_unique<CollisionShape>(shape)),
      object_(std::make_unique<btCollisionObject>()),
      listener_(listener) {
    object_->setCollisionShape(&shape_->bullet());
    object_->setWorldTransform(toBullet(position, rotation));
    // Without contact response the solver pushes nothing out of the volume, yet Bullet still
    // records the contacts that PhysicsWorld::findOverlaps reads.
    object_->setCollisionFlags(object_->getCollisionFlags() |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE |
                               btCollisionObject::CF_STATIC_OBJECT);
    object_->setUserPointer(this);
    inside_.reserve(usualOccupants);
}

PhysicsTrigger::~PhysicsTrigger() {
    if (world_ != nullptr) {
        world_->removeTrigger(*this);
    }
}

Vec3 PhysicsTrigger::position() const {
    return fromBullet(object_->getWorldTransform().getOrigin());
}

Quat PhysicsTrigger::rotation() const {
    return fromBullet(object_->getWorldTransform().getRotation());
}

void PhysicsTrigger::moveTo(Vec3 position, Quat rotation) {
    // With an owner set, this pose lasts only until the next step, which puts the volume back at
    // its owner.
    object_->setWorldTransform(toBullet(position, rotation));
    if (world_ != nullptr) {
        world_->triggerMoved(*this);
    }
}

bool PhysicsTrigger::contains(const PhysicsBody& body) const {
    // Answers for the last step: a body moved in since then is not found until the world steps
    // again.
    return std::any_of(inside_.begin(), inside_.end(),
                       [&](const Overlap& o) { return o.body == &body; });
}

}  // namespace rs
