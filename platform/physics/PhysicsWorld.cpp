// Physics world: the fixed step, pose hand-over with scene objects, and trigger bookkeeping.
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsTrigger.h"

namespace rs {

namespace {

// Tells bodies and volumes apart among Bullet's collision objects.
enum ObjectKind { BodyObject = 1, TriggerObject = 2 };

// Collision groups: a volume meets only moving bodies, so static ground inside a parking slot
// costs nothing, and wheel rays never stop at a volume.
constexpr int staticGroup = btBroadphaseProxy::StaticFilter;
constexpr int dynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int triggerGroup = btBroadphaseProxy::SensorTrigger;
// Every bit is set, so `allGroups ^ (a | b)` is a mask with just those groups taken out. Bullet
// pairs two objects only if each one's mask accepts the other's group.
constexpr int allGroups = btBroadphaseProxy::AllFilter;

// Room for the reports of a busy step, so a steady step never grows the list.
constexpr size_t usualEvents = 32;

// Side of a patch of scenery in metres: a vehicle meets a handful of patches at a time.
constexpr float cellSize = 256;

// Packs the patch's x and z indexes into one key, ignoring height. Rounding down keeps patches
// even across zero: x = -10 is in patch -1 and x = 300 in patch 1. Masking z keeps the sign bits
// of a negative index out of the half that holds x.
std::int64_t cellKey(const btVector3& at) {
    auto x = static_cast<std::int64_t>(std::floor(at.x() / cellSize));
    auto z = static_cast<std::int64_t>(std::floor(at.z() / cellSize));
    return (x << 32) ^ (z & 0xffffffff);
}

bool touching(const btPersistentManifold& manifold) {
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        // Bullet also keeps contact points for shapes that are merely close; zero or less means
        // they touch or overlap.
        if (manifold.getContactPoint(i).getDistance() <= 0) {
            return true;
        }
    }
    return false;
}

template <class T>
void eraseValue(std::vector<T*>& list, const T* value) {
    // A value that is not in the list changes nothing, so removeBody can call this on both of its
    // lists without asking which one holds the body.
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Room in the ray's list of scenery nodes for a deep tree, so a cast never grows it.
constexpr size_t usualRayNodes = 128;

// Where the line from + t * along enters and leaves the box lo..hi, as values of t, and the axis
// whose faces it enters through (-1 if it starts between every pair of faces).
struct Span {
    btScalar enter = -BT_LARGE_FLOAT;
    btScalar leave = BT_LARGE_FLOAT;
    int axis = -1;
};

// Narrows the line to the stretch between each pair of faces in turn, keeping the latest entry and
// the earliest exit; once entry passes exit, the box is missed. From x = -5 along 10, a box from
// -1 to 1 gives 0.4 to 0.6. The line has no ends here, so the caller must check that the values
// fall within the ray.
bool lineMeetsBox(const btVector3& from, const btVector3& along, const btVector3& lo,
                  const btVector3& hi, Span& span) {
    for (int i = 0; i < 3; ++i) {
        // A line parallel to these faces runs between them for its whole length or misses the box;
        // dividing by zero would tell neither.
        if (along[i] == 0) {
            if (from[i] < lo[i] || from[i] > hi[i]) {
                return false;
            }
            continue;
        }
        btScalar near = (lo[i] - from[i]) / along[i];
        btScalar far = (hi[i] - from[i]) / along[i];
        // A line running the negative way meets the high face first: from 5 along -10 gives 0.6
        // and 0.4, which are swapped.
        if (near > far) {
            std::swap(near, far);
        }
        if (near > span.enter) {
            span.enter = near;
            span.axis = i;
        }
        span.leave = std::min(span.leave, far);
        if (span.enter > span.leave) {
            return false;
        }
    }
    return true;
}

// The nearest hit so far of one ray, as fractions of its whole length, and the bounds of the
// part of the ray before it: only what meets those bounds can be nearer.
struct RaySearch {
    RaySearch(const btVector3& start, const btVector3& end)
        : from(start), to(end), along(end - start) {
        bound();
    }

    // The caller has already checked that `at` is nearer than the present fraction; nothing here
    // compares them. The bounds shrink at once, so whatever is tested next is held against the
    // shorter ray.
    void found(btScalar at, const btCollisionObject* what, const btVector3& facing) {
        fraction = at;
        object = what;
        normal = facing;
        bound();
    }
    // A coarse test of bounds only: a slanting ray can pass it and still miss the box.
    bool mayMeet(const btVector3& boxLo, const btVector3& boxHi) const {
        return lo.x() <= boxHi.x() && hi.x() >= boxLo.x() && lo.y() <= boxHi.y() &&
               hi.y() >= boxLo.y() && lo.z() <= boxHi.z() && hi.z() >= boxLo.z();
    }

    btVector3 from;
    btVector3 to;
    btVector3 along;
    // Starts as the whole ray. A hit has to be strictly smaller, so something met exactly at the
    // far end does not count.
    btScalar fraction = 1;
    const btCollisionObject* object = nullptr;
    btVector3 normal{0, 1, 0};
    btVector3 lo, hi;

private:
    void bound() {
        btVector3 reach = from + along * fraction;
        // Sorted axis by axis, because a ray may run towards smaller coordinates.
        lo = from;
        lo.setMin(reach);
        hi = from;
        hi.setMax(reach);
    }
};

// A box hit from outside, worked out exactly in the box's own frame.
void castAtBox(RaySearch& ray, const btBoxShape& box, const btTransform& pose,
               const btCollisionObject* owner) {
    // Both ends are brought into the box's frame, not a unit direction, so `along` keeps the ray's
    // length and a fraction found here means the same in the world.
    btVector3 from = pose.invXform(ray.from);
    btVector3 along = pose.invXform(ray.to) - from;
    btVector3 half = box.getHalfExtentsWithMargin();
    Span span;
    // A negative entry means the ray starts inside the box or the box lies behind it; neither is a
    // hit.
    if (!lineMeetsBox(from, along, -half, half, span) || span.axis < 0 || span.enter < 0 ||
        span.enter >= ray.fraction) {
        return;
    }
    btVector3 face(0, 0, 0);
    // The normal points against the ray: moving towards +x it enters through the -x face, so the
    // normal is -1 on x.
    face[span.axis] = along[span.axis] > 0 ? -1 : 1;
    ray.found(span.enter, owner, pose.getBasis() * face);
}

// Any other shape, the way Bullet's own ray test meets it.
void castAtShape(RaySearch& ray, const btCollisionShape& shape, const btTransform& pose,
                 const btCollisionObject* owner) {
    btCollisionWorld::ClosestRayResultCallback nearest(ray.from, ray.to);
    // Starting from the nearest hit so far lets Bullet pass over anything farther away.
    nearest.m_closestHitFraction = ray.fraction;
    btTransform from(btQuaternion::getIdentity(), ray.from);
    btTransform to(btQuaternion::getIdentity(), ray.to);
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(owner), &shape, pose,
                                    nearest);
    if (nearest.hasHit() && nearest.m_closestHitFraction < ray.fraction) {
        ray.found(nearest.m_closestHitFraction, owner, nearest.m_hitNormalWorld);
    }
}

void castAt(RaySearch& ray, const btCollisionShape& shape, const btTransform& pose,
            const btCollisionObject* owner) {
    // A box with an offset centre arrives here as a compound, so it takes the Bullet path and not
    // the exact one.
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        castAtBox(ray, static_cast<const btBoxShape&>(shape), pose, owner);
    } else {
        castAtShape(ray, shape, pose, owner);
    }
}

}  // namespace

// One patch of the static scenery: the shapes of its static bodies as one compound, in one
// Bullet body that joins the world while it holds any.
struct SceneryCell {
    // The body is handed the address of `shape`, so `shape` must stay declared before it.
    SceneryCell()
        : body(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &shape, btVector3(0, 0, 0))) {
        // One Bullet body has one friction, so the members' own values have no effect while they
        // are part of a cell.
        body.setFriction(0.8f);
    }
    btCompoundShape shape;
    btRigidBody body;
    // members[i] is the body behind child shape i. addScenery and removeScenery must change both
    // lists together.
    std::vector<PhysicsBody*> members;
    bool inWorld = false;
};

std::unique_ptr<btDefaultCollisionConfiguration> PhysicsWorld::makeCollisionConfiguration() {
    // Bullet reserves these pools up front, and its own default sizes are much larger.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return std::make_unique<btDefaultCollisionConfiguration>(pools);
}

PhysicsWorld::PhysicsWorld()
    : configuration_(makeCollisionConfiguration()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())) {
    // Metres per second squared, with y as the up axis.
    world_->setGravity(btVector3(0, -9.81f, 0));
    // Bounds of static geometry never change by themselves; recomputing every building's bounds
    // each step would make a step cost the size of the city.
    world_->setForceUpdateAllAabbs(false);
    events_.reserve(usualEvents);
    rayNodes_.reserve(usualRayNodes);
}

PhysicsWorld::PhysicsWorld(Scene& scene) : PhysicsWorld() {
    scene_ = &scene;
    scene.addFixedStepSystem(*this);
}

PhysicsWorld::~PhysicsWorld() {
    // Only a world made with a scene registered itself for the fixed step.
    if (scene_ != nullptr) {
        scene_->removeFixedStepSystem(*this);
    }
    // Whatever still holds a body or volume must not reach back into a dead world.
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i) {
        // Counting down keeps the remaining indexes valid while removals shrink the array.
        btCollisionObject* object = world_->getCollisionObjectArray()[i];
        // The shared bodies of scenery cells carry neither index, so they are simply taken out;
        // their members are released in the loop below.
        if (object->getUserIndex() == BodyObject) {
            static_cast<PhysicsBody*>(object->getUserPointer())->world_ = nullptr;
        } else if (object->getUserIndex() == TriggerObject) {
            static_cast<PhysicsTrigger*>(object->getUserPointer())->world_ = nullptr;
        }
        world_->removeCollisionObject(object);
    }
    // Members of a cell are not in Bullet's own list, so the loop above never met them. Their cell
    // pointers must go too, as the cells die with this world.
    for (auto& [key, cell] : scenery_) {
        for (PhysicsBody* body : cell->members) {
            body->world_ = nullptr;
            body->cell_ = nullptr;
            body->child_ = -1;
        }
    }
}

void PhysicsWorld::step(double dt) {
    // Written this way round so that NaN is turned away along with zero and negative times.
    if (!(dt > 0)) {
        return;
    }
    takeOwnerPoses();
    // With zero substeps Bullet advances by exactly dt in one go and does not split the time into
    // steps of its own.
    world_->stepSimulation(static_cast<btScalar>(dt), 0);
    // Counted before findOverlaps, which uses the number to tell this step's overlaps from older
    // ones.
    ++steps_;
    time_ += dt;
    // Must come before the poses are handed over, or an owner would receive numbers that are not
    // finite. Reports go last, so listeners find the owners already moved.
    keepFinite();
    giveOwnerPoses();
    findOverlaps();
    report();
}

void PhysicsWorld::addBody(PhysicsBody& body) {
    // Adding a body twice changes nothing, and a body still in another world leaves that one
    // first, so it is never in two.
    if (body.world_ == this) {
        return;
    }
    if (body.world_ != nullptr) {
        body.world_->removeBody(body);
    }
    btRigidBody& rb = body.bullet();
    // The destructor and findOverlaps check this index before they cast the user pointer to a
    // body.
    rb.setUserIndex(BodyObject);
    switch (body.motion()) {
        case BodyMotion::Static:
            if (body.shape().desc().kind == ShapeKind::Plane) {
                // An endless plane fits no patch, so it joins as a body of its own and goes into
                // the list that castRay searches first.
                world_->addRigidBody(&rb, staticGroup, allGroups ^ (staticGroup | triggerGroup));
                planes_.push_back(&body);
            } else {
                addScenery(body);
            }
            break;
        case BodyMotion::Dynamic:
            world_->addRigidBody(&rb, dynamicGroup, allGroups);
            moving_.push_back(&body);
            break;
        case BodyMotion::Kinematic:
            // Static and other kinematic bodies are masked out, as neither could be pushed;
            // dynamic bodies and volumes are still met.
            world_->addRigidBody(&rb, kinematicGroup, allGroups ^ (staticGroup | kinematicGroup));
            moving_.push_back(&body);
            break;
    }
    body.world_ = this;
}

void PhysicsWorld::removeBody(PhysicsBody& body) {
    if (body.world_ != this) {
        return;
    }
    if (body.cell_ != nullptr) {
        removeScenery(body);
    } else {
        // A joint to a body that is gone would reach into freed memory at the next step.
        for (int i = world_->getNumConstraints() - 1; i >= 0; --i) {
            // Counting down, so taking a joint out does not make the loop skip the next one.
            btTypedConstraint* joint = world_->getConstraint(i);
            if (&joint->getRigidBodyA() == &body.bullet() ||
                &joint->getRigidBodyB() == &body.bullet()) {
                world_->removeConstraint(joint);
            }
        }
        world_->removeRigidBody(&body.bullet());
    }
    eraseValue(moving_, &body);
    eraseValue(planes_, &body);
    // The volumes' lists and the pending reports hold plain pointers, so the body must be gone
    // from both before its owner can free it.
    for (PhysicsTrigger* trigger : triggers_) {
        std::erase_if(trigger->inside_,
                      [&](const PhysicsTrigger::Overlap& o) { return o.body == &body; });
    }
    forgetEvents(nullptr, &body);
    body.world_ = nullptr;
}

void PhysicsWorld::addTrigger(PhysicsTrigger& trigger) {
    if (trigger.world_ == this) {
        return;
    }
    if (trigger.world_ != nullptr) {
        trigger.world_->removeTrigger(trigger);
    }
    trigger.bullet().setUserIndex(TriggerObject);
    // Asleep, as Bullet puts static bodies: its bounds are then worked out again only when its
    // owner moves it, not at every step, and the moving bodies still meet it.
    trigger.bullet().setActivationState(ISLAND_SLEEPING);
    // This mask and those of the moving groups must accept each other, or Bullet never forms the
    // pair and the volume stays silent.
    world_->addCollisionObject(&trigger.bullet(), triggerGroup, dynamicGroup | kinematicGroup);
    triggers_.push_back(&trigger);
    trigger.world_ = this;
}

void PhysicsWorld::removeTrigger(PhysicsTrigger& trigger) {
    if (trigger.world_ != this) {
        return;
    }
    world_->removeCollisionObject(&trigger.bullet());
    eraseValue(triggers_, &trigger);
    trigger.inside_.clear();
    forgetEvents(&trigger, nullptr);
    trigger.world_ = nullptr;
}

void PhysicsWorld::addAction(btActionInterface& action) {
    // Bullet keeps only the pointer; the caller owns the action and must remove it before
    // destroying it.
    world_->addAction(&action);
}

void PhysicsWorld::removeAction(btActionInterface& action) {
    world_->removeAction(&action);
}

void PhysicsWorld::addJoint(btTypedConstraint& joint, bool linkedBodiesCollide) {
    // Bullet's flag says the opposite: true there switches collisions between the two bodies off.
    world_->addConstraint(&joint, !linkedBodiesCollide);
}

void PhysicsWorld::removeJoint(btTypedConstraint& joint) {
    // removeBody may already have taken the joint out along with one of its bodies, so a later
    // call for the same joint has to do nothing.
    if (holdsJoint(joint)) {
        world_->removeConstraint(&joint);
    }
}

bool PhysicsWorld::holdsJoint(const btTypedConstraint& joint) const {
    for (int i = 0; i < world_->getNumConstraints(); ++i) {
        if (world_->getConstraint(i) == &joint) {
            return true;
        }
    }
    return false;
}

// Searches planes, then scenery, then moving bodies with one RaySearch, so each hit shortens the
// ray for whatever follows. Trigger volumes are not searched. `ignore` is compared with moving
// bodies only, and `hit` is left as it was when nothing is met.
bool PhysicsWorld::castRay(Vec3 from, Vec3 to, const PhysicsBody* ignore, RayHit& hit) const {
    RaySearch ray(toBullet(from), toBullet(to));
    for (const PhysicsBody* plane : planes_) {
        // The cast holds because addBody lists only plane shapes here, and CollisionShape never
        // wraps a plane in a compound.
        const auto& shape = static_cast<const btStaticPlaneShape&>(plane->shape().bullet());
        const btTransform& pose = plane->bullet().getWorldTransform();
        btVector3 up = pose.getBasis() * shape.getPlaneNormal();
        // The plane's height along its own normal. With up as +y, an origin at y = 2 and a
        // constant of 1, the level is 3.
        btScalar level = up.dot(pose.getOrigin()) + shape.getPlaneConstant();
        btScalar start = up.dot(ray.from) - level;
        btScalar end = up.dot(ray.to) - level;
        // A ray that stays on one side never meets it, whichever side that is.
        if (start * end >= 0) {
            continue;
        }
        // `start` and `end` have opposite signs here, so the divisor is not zero. For that level
        // of 3, a ray from y = 5 to y = 1 has 2 and -2, which gives 0.5.
        btScalar at = start / (start - end);
        if (at < ray.fraction) {
            // The normal faces the side the ray came from, so a ray from below gets the reversed
            // one.
            ray.found(at, &plane->bullet(), start > 0 ? up : -up);
        }
    }
    for (const SceneryCell* cell : sceneryInWorld_) {
        // Cells in this list are in the world, so their body has a broadphase handle to read.
        const btBroadphaseProxy& bounds = *cell->body.getBroadphaseHandle();
        const btDbvt* tree = cell->shape.getDynamicAabbTree();
        if (tree == nullptr || tree->m_root == nullptr ||
            !ray.mayMeet(bounds.m_aabbMin, bounds.m_aabbMax)) {
            continue;
        }
        // The scenery body stands at the origin, so its children's poses are world poses.
        rayNodes_.assign(1, tree->m_root);
        while (!rayNodes_.empty()) {
            // Walks the tree depth first with a list kept between casts, which spares an
            // allocation per ray. As the list is shared, two casts on one world must not run at
            // the same time.
            const btDbvtNode* node = rayNodes_.back();
            rayNodes_.pop_back();
            if (node->isleaf()) {
                // A leaf holds the index of its child shape. The hit names the cell's shared body,
                // not the member the shape belongs to.
                castAt(ray, *cell->shape.getChildShape(node->dataAsInt),
                       cell->shape.getChildTransform(node->dataAsInt), &cell->body);
                continue;
            }
            for (const btDbvtNode* child : node->childs) {
                if (ray.mayMeet(child->volume.Mins(), child->volume.Maxs())) {
                    rayNodes_.push_back(child);
                }
            }
        }
    }
    for (const PhysicsBody* body : moving_) {
        const btBroadphaseProxy* bounds = body->bullet().getBroadphaseHandle();
        // `ignore` lets a caller keep the ray from stopping at a body of its choice, such as the
        // one it starts in.
        if (body == ignore || bounds == nullptr ||
            !ray.mayMeet(bounds->m_aabbMin, bounds->m_aabbMax)) {
            continue;
        }
        castAt(ray, body->shape().bullet(), body->bullet().getWorldTransform(), &body->bullet());
    }
    if (ray.object == nullptr) {
        return false;
    }
    btVector3 point;
    point.setInterpolate3(ray.from, ray.to, ray.fraction);
    hit = {ray.object, fromBullet(point), fromBullet(ray.normal), static_cast<float>(ray.fraction)};
    return true;
}

Vec3 PhysicsWorld::gravity() const {
    return fromBullet(world_->getGravity());
}

void PhysicsWorld::setGravity(Vec3 acceleration) {
    world_->setGravity(toBullet(acceleration));
}

void PhysicsWorld::bodyMoved(PhysicsBody& body) {
    if (body.cell_ == nullptr) {
        // The world does not refresh the bounds of resting objects by itself, so a body moved by
        // hand would still be looked for at its old place.
        world_->updateSingleAabb(&body.bullet());
        return;
    }
    const btTransform& pose = body.bullet().getWorldTransform();
    auto home = scenery_.find(cellKey(pose.getOrigin()));
    // Staying in the same patch needs only a new child pose. Going from x = 200 to x = 300 crosses
    // from patch 0 to patch 1, so the shape has to change cells.
    if (home != scenery_.end() && home->second.get() == body.cell_) {
        body.cell_->shape.updateChildTransform(body.child_, pose);
        refresh(*body.cell_);
    } else {
        removeScenery(body);
        addScenery(body);
    }
}

void PhysicsWorld::addScenery(PhysicsBody& body) {
    const btTransform& pose = body.bullet().getWorldTransform();
    // The first body in a patch creates its cell. An emptied cell stays in the map for later use,
    // and since the map holds it by pointer, the cell_ pointers stay valid as the map grows.
    std::unique_ptr<SceneryCell>& slot = scenery_[cellKey(pose.getOrigin())];
    if (!slot) {
        slot = std::make_unique<SceneryCell>();
    }
    SceneryCell& cell = *slot;
    // The cell's body stands at the origin, so a world pose serves as the child's local pose. The
    // shape still belongs to the PhysicsBody, which must leave the cell before it is destroyed.
    cell.shape.addChildShape(pose, &body.shape().bullet());
    cell.members.push_back(&body);
    body.cell_ = &cell;
    body.child_ = static_cast<int>(cell.members.size()) - 1;
    refresh(cell);
}

void PhysicsWorld::removeScenery(PhysicsBody& body) {
    SceneryCell& cell = *body.cell_;
    // Bullet moves the last child into the freed place; so do the members.
    auto index = static_cast<size_t>(body.child_);
    cell.shape.removeChildShapeByIndex(body.child_);
    cell.members[index] = cell.members.back();
    // With members A, B and C, removing A puts C in place 0 and gives it child_ 0. When the last
    // member is removed it is assigned to itself, so the body's own child_ may be cleared only
    // after this.
    cell.members[index]->child_ = body.child_;
    cell.members.pop_back();
    // Removing a child does not shrink the compound's bounds; without this the cell would go on
    // covering the empty place.
    cell.shape.recalculateLocalAabb();
    body.cell_ = nullptr;
    body.child_ = -1;
    refresh(cell);
}

// Must follow each change to a cell's members or poses. The cell's body joins the world with its
// first member and leaves with its last; in between, only its bounds are renewed.
void PhysicsWorld::refresh(SceneryCell& cell) {
    bool wanted = !cell.members.empty();
    if (cell.inWorld && !wanted) {
        world_->removeRigidBody(&cell.body);
        eraseValue(sceneryInWorld_, &cell);
    } else if (!cell.inWorld && wanted) {
        world_->addRigidBody(&cell.body, staticGroup, allGroups ^ (staticGroup | triggerGroup));
        sceneryInWorld_.push_back(&cell);
    } else if (wanted) {
        world_->updateSingleAabb(&cell.body);
    }
    cell.inWorld = wanted;
}

void PhysicsWorld::triggerMoved(PhysicsTrigger& trigger) {
    world_->updateSingleAabb(&trigger.bullet());
}

void PhysicsWorld::takeOwnerPoses() {
    for (PhysicsBody* body : moving_) {
        // Dynamic bodies are left out, as their pose comes from the solver and flows the other
        // way, in giveOwnerPoses.
        if (body->motion() == BodyMotion::Kinematic && body->owner() != nullptr) {
            body->bullet().setWorldTransform(
                toBullet(body->owner()->worldPosition(), body->owner()->worldRotation()));
        }
    }
    for (PhysicsTrigger* trigger : triggers_) {
        if (trigger->owner() == nullptr) {
            continue;
        }
        btTransform pose =
            toBullet(trigger->owner()->worldPosition(), trigger->owner()->worldRotation());
        btTransform& current = trigger->bullet().getWorldTransform();
        // Compared exactly, so a volume whose owner stands still costs no bounds update while the
        // smallest movement is still followed.
        if (!(pose.getOrigin() == current.getOrigin()) ||
            !(pose.getBasis() == current.getBasis())) {
            current = pose;
            world_->updateSingleAabb(&trigger->bullet());
        }
    }
}

void PhysicsWorld::keepFinite() {
    auto finite = [](const btVector3& v) {
        return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
    };
    for (PhysicsBody* body : moving_) {
        // The solver moves dynamic bodies only; the pose of a kinematic one comes from its owner.
        if (body->motion() != BodyMotion::Dynamic) {
            continue;
        }
        btRigidBody& rb = body->bullet();
        const btTransform& t = rb.getWorldTransform();
        const btMatrix3x3& turn = t.getBasis();
        if (finite(t.getOrigin()) && finite(turn[0]) && finite(turn[1]) && finite(turn[2]) &&
            finite(rb.getLinearVelocity()) && finite(rb.getAngularVelocity())) {
            // Saved after each good step, so a body that goes wrong returns to where it stood one
            // step earlier, or to where moveTo last put it.
            body->lastFinitePosition_ = fromBullet(t.getOrigin());
            body->lastFiniteRotation_ = fromBullet(t.getRotation());
            continue;
        }
        btTransform back = toBullet(body->lastFinitePosition_, body->lastFiniteRotation_);
        // The pose, the velocities, their interpolated copies and the forces are all overwritten,
        // as one bad number left behind could spread into the next step.
        rb.setWorldTransform(back);
        rb.setInterpolationWorldTransform(back);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        rb.clearForces();
        world_->updateSingleAabb(&rb);
        // Logged once in a body's life, though it is put back each time. A world without a scene
        // has no log to write to.
        if (!body->resetLogged_ && scene_ != nullptr) {
            body->resetLogged_ = true;
            std::string which = body->owner() == nullptr
                                    ? std::string("a body")
                                    : "the body of '" + body->owner()->path() + "'";
            scene_->runtime().log().error(which +
                                          " left the finite numbers (a force or a joint past what "
                                          "the physics can hold); it is put back where it last "
                                          "stood, at rest");
        }
    }
}

void PhysicsWorld::giveOwnerPoses() {
    for (PhysicsBody* body : moving_) {
        // For a dynamic body the physics decides: a pose set on the owner since the last step is
        // overwritten here, and moveTo is the way to move the body.
        if (body->motion() == BodyMotion::Dynamic && body->owner() != nullptr) {
            const btTransform& t = body->bullet().getWorldTransform();
            body->owner()->setWorldPosition(fromBullet(t.getOrigin()));
            body->owner()->setWorldRotation(fromBullet(t.getRotation()));
        }
    }
}

void PhysicsWorld::findOverlaps() {
    if (triggers_.empty()) {
        return;
    }
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        const btPersistentManifold& manifold = *dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* a = manifold.getBody0();
        const btCollisionObject* b = manifold.getBody1();
        // Bullet does not promise which of the two comes first, so they are put in order, volume
        // before body.
        if (a->getUserIndex() == BodyObject && b->getUserIndex() == TriggerObject) {
            std::swap(a, b);
        }
        // The kinds must be settled before the casts below, since user pointers carry no type.
        // Pairs of two bodies and contacts with scenery cells end here.
        if (a->getUserIndex() != TriggerObject || b->getUserIndex() != BodyObject ||
            !touching(manifold)) {
            continue;
        }
        noteOverlap(*static_cast<PhysicsTrigger*>(a->getUserPointer()),
                    *static_cast<PhysicsBody*>(b->getUserPointer()));
    }
    for (PhysicsTrigger* trigger : triggers_) {
        auto& inside = trigger->inside_;
        for (auto it = inside.begin(); it != inside.end();) {
            // An overlap last seen at step 41 still says 41 when steps_ is 42, so it becomes an
            // exit. Exits are therefore queued after all the enters and stays of the step.
            if (it->seenAtStep == steps_) {
                ++it;
            } else {
                events_.push_back({Report::Exit, trigger, it->body});
                it = inside.erase(it);
            }
        }
    }
}

void PhysicsWorld::noteOverlap(PhysicsTrigger& trigger, PhysicsBody& body) {
    for (PhysicsTrigger::Overlap& o : trigger.inside_) {
        if (o.body == &body) {
            // A compound body can touch a volume with several manifolds: one stay per step.
            if (o.seenAtStep != steps_) {
                o.seenAtStep = steps_;
                events_.push_back({Report::Stay, &trigger, &body});
            }
            return;
        }
    }
    // Storing the present step number keeps a second manifold of the same pair from adding a stay
    // right after the enter.
    trigger.inside_.push_back({&body, steps_});
    events_.push_back({Report::Enter, &trigger, &body});
}

void PhysicsWorld::report() {
    // By index: a listener that removes a body or volume blanks its pending reports.
    for (size_t i = 0; i < events_.size(); ++i) {
        // Copied, so the report being delivered stays whole if the listener's call blanks its
        // entry in the list.
        TriggerEvent e = events_[i];
        // A null trigger marks a blanked report; its volume or body may already be destroyed, so
        // nothing else in it may be read.
        if (e.trigger == nullptr || e.trigger->listener() == nullptr) {
            continue;
        }
        TriggerListener& listener = *e.trigger->listener();
        switch (e.report) {
            case Report::Enter:
                listener.triggerEnter(*e.trigger, *e.body);
                break;
            case Report::Stay:
                listener.triggerStay(*e.trigger, *e.body);
                break;
            case Report::Exit:
                listener.triggerExit(*e.trigger, *e.body);
                break;
        }
    }
    events_.clear();
}

void PhysicsWorld::forgetEvents(const PhysicsTrigger* trigger, const PhysicsBody* body) {
    for (TriggerEvent& e : events_) {
        if ((trigger != nullptr && e.trigger == trigger) || (body != nullptr && e.body == body)) {
            // Blanked, not erased: report() may be walking the list by index, and erasing would
            // shift reports it has yet to deliver.
            e.trigger = nullptr;
        }
    }
}

}  // namespace rs
