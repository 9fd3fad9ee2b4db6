// Trigger volume of the physics world: a shape that reports the bodies entering, staying in and
// leaving it, and stops none of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Types.h"
#include "platform/physics/CollisionShape.h"

class btCollisionObject;

namespace rs {

class PhysicsBody;
class PhysicsTrigger;
class PhysicsWorld;
class SceneObject;

// What a trigger volume tells, once per fixed step, after the world has moved:
// - enter: in the first step a body overlaps the volume;
// - stay: in every later step it still overlaps (one call per body per step);
// - exit: in the first step it no longer does.
// Only moving (dynamic or kinematic) bodies are seen; static ones and other volumes never are.
// A body or volume that leaves the world ends its overlaps without an exit; if they meet again
// after rejoining, that is a new enter.
class TriggerListener {
public:
    virtual void triggerEnter(PhysicsTrigger& trigger, PhysicsBody& body) = 0;
    virtual void triggerStay(PhysicsTrigger& trigger, PhysicsBody& body) = 0;
    virtual void triggerExit(PhysicsTrigger& trigger, PhysicsBody& body) = 0;

protected:
    ~TriggerListener() = default;
};

class PhysicsTrigger {
public:
    PhysicsTrigger(const ShapeSpec& shape, Vec3 position, Quat rotation, TriggerListener* listener);
    // Leaves its world first, if it is in one.
    ~PhysicsTrigger();
    PhysicsTrigger(const PhysicsTrigger&) = delete;
    PhysicsTrigger& operator=(const PhysicsTrigger&) = delete;

    PhysicsWorld* world() const { return world_; }
    TriggerListener* listener() const { return listener_; }

    // The scene object whose pose the volume takes before every step (a volume on a trailer
    // moves with it); none keeps it where it was put.
    SceneObject* owner() const { return owner_; }
    void setOwner(SceneObject* owner) { owner_ = owner; }

    Vec3 position() const;
    Quat rotation() const;
    void moveTo(Vec3 position, Quat rotation);

    // Bodies inside after the last step.
    size_t bodyCount() const { return inside_.size(); }
    bool contains(const PhysicsBody& body) const;

    btCollisionObject& bullet() const { return *object_; }

private:
    friend class PhysicsWorld;
    struct Overlap {
        PhysicsBody* body;
        std::uint64_t seenAtStep;
    };

    std::unique_ptr<CollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;
    TriggerListener* listener_;
    SceneObject* owner_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    std::vector<Overlap> inside_;
};

}  // namespace rs
