// Physics body: a solid in the physics world, moving (with mass), kinematic or static.
#pragma once

#include <memory>

#include "platform/core/Types.h"
#include "platform/physics/CollisionShape.h"

class btRigidBody;

namespace rs {

class PhysicsWorld;
class SceneObject;
struct SceneryCell;

enum class BodyMotion {
    // Never moves; ground, roads, kerbs and buildings.
    Static,
    // Moved by forces, contacts and joints.
    Dynamic,
    // Moved only by its scene object; pushes dynamic bodies but is not pushed.
    Kinematic,
};

// Which motions the solver may give a dynamic body.
enum class BodyConstraints {
    None,
    // Held exactly where it stands: no movement, no rotation, no velocity.
    FreezeAll,
};

struct BodySpec {
    ShapeSpec shape;
    BodyMotion motion = BodyMotion::Static;
    // Kilograms; only a dynamic body uses it.
    float mass = 1;
    float friction = 0.8f;
    float restitution = 0;
};

class PhysicsBody {
public:
    PhysicsBody(const BodySpec& desc, Vec3 position, Quat rotation);
    // Leaves its world first, if it is in one.
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    BodyMotion motion() const { return motion_; }
    PhysicsWorld* world() const { return world_; }

    // The scene object the body moves (dynamic) or follows (kinematic) at every step; also the
    // object trigger volumes report as the one that entered them.
    SceneObject* owner() const { return owner_; }
    void setOwner(SceneObject* owner) { owner_ = owner; }

    Vec3 position() const;
    Quat rotation() const;
    // Puts the body at once where it is told, keeping its velocity; a place or rotation that is
    // not finite is ignored.
    void moveTo(Vec3 position, Quat rotation);

    // A velocity that is not finite is ignored.
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    void setAngularVelocity(Vec3 velocity);

    BodyConstraints constraints() const { return constraints_; }
    // Freezing also stops the body; releasing lets forces act again from rest.
    void setConstraints(BodyConstraints constraints);

    float mass() const { return mass_; }
    // Only a dynamic body has mass; a static or kinematic one ignores it.
    void setMass(float kilograms);

    btRigidBody& bullet() const { return *body_; }
    const CollisionShape& shape() const { return *shape_; }

private:
    friend class PhysicsWorld;

    std::unique_ptr<CollisionShape> shape_;
    std::unique_ptr<btRigidBody> body_;
    BodyMotion motion_;
    BodyConstraints constraints_ = BodyConstraints::None;
    float mass_ = 0;
    SceneObject* owner_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    // Where the body last stood with a finite pose and velocity, for its world to put it back.
    Vec3 lastFinitePosition_;
    Quat lastFiniteRotation_;
    bool resetLogged_ = false;
    // Where a static body sits in its world's scenery, if it is part of it.
    SceneryCell* cell_ = nullptr;
    int child_ = -1;
};

}  // namespace rs
