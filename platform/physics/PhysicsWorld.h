// Physics world: Bullet's dynamics world for one scene, stepped at the fixed step, with trigger
// volumes that report what enters, stays and leaves.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Types.h"

class btActionInterface;
class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
class btTypedConstraint;
struct btDbvtNode;

namespace rs {

class PhysicsBody;
class PhysicsTrigger;
struct SceneryCell;

// The first solid a ray meets.
struct RayHit {
    const btCollisionObject* object = nullptr;
    Vec3 point;
    // Facing the side the ray came from.
    Vec3 normal;
    // How far along the ray, from 0 at its start to 1 at its end.
    float fraction = 1;
};

// A scene's world is scene.service<PhysicsWorld>(): made on first use, it steps with the scene's
// fixed steps (none while the game is paused). The components of this folder (RigidBody,
// Collider, TriggerVolume) join it when shown and leave it when hidden or removed.
class PhysicsWorld : public FixedStepSystem {
public:
    // A world on its own, stepped by whoever holds it.
    PhysicsWorld();
    // The world of `scene`, stepped by the scene's fixed steps.
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Bullet's collision set-up with its pools sized for the handful of touching pairs a scene
    // here has: the default pools hold thousands, and laying them out costs every start a few
    // milliseconds of fresh pages. Past a pool's size Bullet takes the heap, as it always can.
    static std::unique_ptr<btDefaultCollisionConfiguration> makeCollisionConfiguration();

    // One fixed step of `dt` seconds, in this order:
    // 1. kinematic bodies and trigger volumes with an owner take their owner's pose;
    // 2. Bullet steps once (vehicles and joints act inside the step);
    // 3. a dynamic body whose pose or velocity is no longer finite goes back to where it last
    //    stood, at rest (logged once for the body), so it never spreads to what it touches;
    //    dynamic bodies with an owner write their pose to it;
    // 4. trigger volumes report to their listeners (enters and stays, then exits).
    // A listener may add or remove bodies and volumes; removed ones get no further reports.
    void step(double dt);
    void fixedStep(double dt) override { step(dt); }
    // Steps taken so far, and the seconds they covered: the clock of the physics services, which
    // stands still while the game is paused.
    std::uint64_t steps() const { return steps_; }
    double time() const { return time_; }

    // Bodies and volumes take part from the next step until they are removed; adding one that
    // is already in this world does nothing, and a world removes what it does not hold silently.
    // Static boxes, cylinders and spheres join the scenery: one compound shape per patch of
    // ground, so a city of thousands of kerbs and walls costs a step what a few objects do.
    void addBody(PhysicsBody& body);
    void removeBody(PhysicsBody& body);
    void addTrigger(PhysicsTrigger& trigger);
    void removeTrigger(PhysicsTrigger& trigger);
    // Something Bullet updates inside every step, such as a raycast vehicle.
    void addAction(btActionInterface& action);
    void removeAction(btActionInterface& action);
    // A joint between two bodies of this world; `linkedBodiesCollide` false lets a trailer's
    // drawbar pass through the towing vehicle's bumper. Removing either body removes the joint.
    void addJoint(btTypedConstraint& joint, bool linkedBodiesCollide);
    void removeJoint(btTypedConstraint& joint);
    bool holdsJoint(const btTypedConstraint& joint) const;

    // The first body a ray from `from` to `to` meets, other than `ignore`; trigger volumes are
    // passed through, and a ray that starts inside a solid does not meet that solid. Meant for
    // the rays cast inside every step (a vehicle's wheels): endless planes are met in closed form
    // first, and the rest of the world is searched only up to where a plane stops the ray, patch
    // by patch of scenery and then the moving bodies, so a ray costs neither the broadphase nor
    // the ground's triangles, and allocates nothing.
    bool castRay(Vec3 from, Vec3 to, const PhysicsBody* ignore, RayHit& hit) const;

    Vec3 gravity() const;
    void setGravity(Vec3 acceleration);

    btDiscreteDynamicsWorld& bullet() const { return *world_; }

private:
    friend class PhysicsBody;
    friend class PhysicsTrigger;

    enum class Report { Enter, Stay, Exit };
    struct TriggerEvent {
        Report report;
        PhysicsTrigger* trigger;
        PhysicsBody* body;
    };

    void bodyMoved(PhysicsBody& body);
    void addScenery(PhysicsBody& body);
    void removeScenery(PhysicsBody& body);
    void refresh(SceneryCell& cell);
    void triggerMoved(PhysicsTrigger& trigger);
    void takeOwnerPoses();
    void keepFinite();
    void giveOwnerPoses();
    void findOverlaps();
    void noteOverlap(PhysicsTrigger& trigger, PhysicsBody& body);
    void report();
    void forgetEvents(const PhysicsTrigger* trigger, const PhysicsBody* body);

    Scene* scene_ = nullptr;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::unordered_map<std::int64_t, std::unique_ptr<SceneryCell>> scenery_;
    // The patches that hold any scenery, for the rays to go through.
    std::vector<SceneryCell*> sceneryInWorld_;
    std::vector<PhysicsBody*> planes_;
    std::vector<PhysicsBody*> moving_;
    std::vector<PhysicsTrigger*> triggers_;
    std::vector<TriggerEvent> events_;
    // The scenery tree's nodes still to visit in a ray cast, kept so a cast allocates nothing.
    mutable std::vector<const btDbvtNode*> rayNodes_;
    std::uint64_t steps_ = 0;
    double time_ = 0;
};

}  // namespace rs
