// Physics body: a Bullet rigid body with the engine's vectors and constraint modes.
#include "platform/physics/PhysicsBody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace rs {

namespace {

// Wraps one Bullet rigid body and its shape, and screens the poses, velocities and masses handed
// in for values that are not finite. The constructor settles the motion first, since it decides
// the mass, and the mass decides the inertia. Afterwards the motion and the constraints decide
// whether the velocity and mass setters do anything. The body keeps a pointer to the world it is
// in, so that moving it refreshes its bounds there and destroying it takes it out first.
btVector3 inertiaOf(const CollisionShape& shape, float mass) {
    btVector3 inertia(0, 0, 0);
    shape.bullet().calculateLocalInertia(mass, inertia);
    return inertia;
}

// A bad mass from content would poison the solver; a dynamic body always has some.
float sanitizedMass(float kilograms) {
    // 0.002 is kept, while 0, a negative mass, infinity or NaN becomes 1 kg.
    return std::isfinite(kilograms) && kilograms > 0.001f ? kilograms : 1.0f;
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(Quat q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

}  // namespace

PhysicsBody::PhysicsBody(const BodySpec& desc, Vec3 position, Quat rotation)
    : shape_(std::make_unique<CollisionShape>(desc.shape)), motion_(desc.motion) {
    // One bad part discards both, so the body starts from the default pose rather than from half
    // of the given one.
    if (!finite(position) || !finite(rotation)) {
        position = {};
        rotation = {};
    }
    lastFinitePosition_ = position;
    lastFiniteRotation_ = rotation;
    // An endless plane can only stand still.
    if (desc.shape.kind == ShapeKind::Plane) {
        motion_ = BodyMotion::Static;
    }
    // This has to follow the plane check above: Bullet treats a mass of zero as immovable, and a
    // plane described as dynamic must end up with zero.
    mass_ = motion_ == BodyMotion::Dynamic ? sanitizedMass(desc.mass) : 0.0f;
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, &shape_->bullet(),
                                                  inertiaOf(*shape_, mass_));
    info.m_startWorldTransform = toBullet(position, rotation);
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    body_ = std::make_unique<btRigidBody>(info);
    // The world finds its way from a Bullet object in a contact back to this body through this
    // pointer.
    body_->setUserPointer(this);
    if (motion_ == BodyMotion::Kinematic) {
        body_->setCollisionFlags(body_->getCollisionFlags() |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    if (motion_ != BodyMotion::Static) {
        // A sleeping body stops meeting trigger volumes; the game has few moving bodies.
        body_->setActivationState(DISABLE_DEACTIVATION);
    }
}

PhysicsBody::~PhysicsBody() {
    if (world_ != nullptr) {
        world_->removeBody(*this);
    }
}

Vec3 PhysicsBody::position() const {
    return fromBullet(body_->getWorldTransform().getOrigin());
}

Quat PhysicsBody::rotation() const {
    return fromBullet(body_->getWorldTransform().getRotation());
}

void PhysicsBody::moveTo(Vec3 position, Quat rotation) {
    if (!finite(position) || !finite(rotation)) {
        return;
    }
    lastFinitePosition_ = position;
    lastFiniteRotation_ = rotation;
    btTransform t = toBullet(position, rotation);
    body_->setWorldTransform(t);
    // Bullet keeps a second pose for interpolation; setting both stops it from working with the
    // old place.
    body_->setInterpolationWorldTransform(t);
    if (world_ != nullptr) {
        world_->bodyMoved(*this);
    }
}

Vec3 PhysicsBody::velocity() const {
    return fromBullet(body_->getLinearVelocity());
}

void PhysicsBody::setVelocity(Vec3 velocity) {
    // A velocity given to a frozen body is dropped, not saved for its release.
    if (motion_ == BodyMotion::Dynamic && constraints_ == BodyConstraints::None &&
        finite(velocity)) {
        body_->setLinearVelocity(toBullet(velocity));
    }
}

void PhysicsBody::setAngularVelocity(Vec3 velocity) {
    if (motion_ == BodyMotion::Dynamic && constraints_ == BodyConstraints::None &&
        finite(velocity)) {
        body_->setAngularVelocity(toBullet(velocity));
    }
}

void PhysicsBody::setConstraints(BodyConstraints constraints) {
    constraints_ = constraints;
    // Zero factors cancel what forces and impulses would add, but not the velocity the body
    // already has, hence the clearing below. Setting the mode a body already has stops it too.
    btVector3 factor =
        constraints == BodyConstraints::FreezeAll ? btVector3(0, 0, 0) : btVector3(1, 1, 1);
    body_->setLinearFactor(factor);
    body_->setAngularFactor(factor);
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->clearForces();
}

void PhysicsBody::setMass(float kilograms) {
    if (motion_ != BodyMotion::Dynamic) {
        return;
    }
    mass_ = sanitizedMass(kilograms);
    body_->setMassProps(mass_, inertiaOf(*shape_, mass_));
    // Setting the mass changes the inertia in the body's own frame; the world-frame tensor is
    // derived from it and would stay out of date without this.
    body_->updateInertiaTensor();
}

}  // namespace rs
