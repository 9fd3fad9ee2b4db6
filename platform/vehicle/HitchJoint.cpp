// Hitch joint: a Bullet point-to-point constraint between two hitch points.
#include "platform/vehicle/HitchJoint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace rs {

HitchJoint::HitchJoint(PhysicsWorld& world, PhysicsBody& trailer, Vec3 trailerHitch)
    : world_(world), trailer_(trailer), trailerHitch_(trailerHitch) {}

HitchJoint::~HitchJoint() {
    if (joint_) {
        world_.removeJoint(*joint_);
    }
}

bool HitchJoint::coupled() const {
    return joint_ && world_.holdsJoint(*joint_);
}

bool HitchJoint::couple(PhysicsBody& vehicle, Vec3 vehicleHitch) {
    if (coupled() || blocked() || &vehicle == &trailer_) {
        return false;
    }
    joint_ = std::make_unique<btPoint2PointConstraint>(
        vehicle.bullet(), trailer_.bullet(), toBullet(vehicleHitch), toBullet(trailerHitch_));
    world_.addJoint(*joint_, false);
    vehicle_ = &vehicle;
    return true;
}

void HitchJoint::release() {
    if (!coupled()) {
        joint_.reset();
        return;
    }
    world_.removeJoint(*joint_);
    joint_.reset();
    vehicle_ = nullptr;
    blockedUntil_ = world_.time() + releaseBlockSeconds;
}

// A hair under the full time, so the step that completes two seconds is free again.
bool HitchJoint::blocked() const {
    return world_.time() < blockedUntil_ - 1e-6;
}

Vec3 HitchJoint::hitchPosition() const {
    return fromBullet(trailer_.bullet().getWorldTransform() * toBullet(trailerHitch_));
}

}  // namespace rs
