// Rays cast in the physics world: what they meet first, set against Bullet's own ray test.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsTrigger.h"
#include "platform/physics/PhysicsWorld.h"

namespace rs {
namespace {

constexpr float degToRad = 3.14159265f / 180;

// The ramp: a slab 4 m long and 0.4 m thick, its middle at (6, 0, 0), tilted 10 degrees up
// towards +x, so its top is a slope that rises out of the ground.
const Quat rampTilt = Quat::fromEulerDegrees({0, 0, 10});

// The top of the ramp above x, by its geometry: the top face lies 0.2 m above the middle along
// the tilted up axis.
float rampTopAt(float x) {
    float slope = std::tan(10 * degToRad);
    return 0.2f / std::cos(10 * degToRad) + slope * (x - 6);
}

class RayCasts : public ::testing::Test {
protected:
    RayCasts() {
        world.setGravity({});
        solid({ShapeKind::Plane, {}, {}}, {});
        // A kerb 0.15 m high between x = 1 and x = 2.
        solid({ShapeKind::Box, {1, 0.15f, 4}, {}}, {1.5f, 0.075f, 0});
        solid({ShapeKind::Box, {4, 0.4f, 3}, {}}, {6, 0, 0}, rampTilt);
        solid({ShapeKind::Sphere, {1, 1, 1}, {}}, {16, 0.5f, 0});
        solid({ShapeKind::Cylinder, {1, 0.6f, 1}, {}}, {18, 0.3f, 0});
        // Another patch of scenery, far from the rest.
        solid({ShapeKind::Box, {2, 1, 2}, {}}, {300, 0, 0});
        crate = moving({13.5f, 0.5f, 0});
        ignored = moving({12, 0.5f, 0});
        volume = std::make_unique<PhysicsTrigger>(ShapeSpec{ShapeKind::Box, {2, 2, 2}, {}},
                                                  Vec3{10, 1, 0}, Quat{}, nullptr);
        world.addTrigger(*volume);
    }

    void solid(const ShapeSpec& shape, Vec3 at, Quat turn = {}) {
        bodies.push_back(
            std::make_unique<PhysicsBody>(BodySpec{shape, BodyMotion::Static}, at, turn));
        world.addBody(*bodies.back());
    }
    PhysicsBody* moving(Vec3 at) {
        bodies.push_back(std::make_unique<PhysicsBody>(
            BodySpec{{ShapeKind::Box, {1, 1, 1}, {}}, BodyMotion::Dynamic, 10}, at, Quat{}));
        world.addBody(*bodies.back());
        return bodies.back().get();
    }

    // Bullet's own answer for the same ray: the nearest of every object but the ignored body and
    // the volumes.
    struct Ignoring : btCollisionWorld::ClosestRayResultCallback {
        Ignoring(const btVector3& from, const btVector3& to, const btCollisionObject& ignore)
            : ClosestRayResultCallback(from, to), skip(ignore) {
            m_collisionFilterMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return proxy->m_clientObject != &skip &&
                   ClosestRayResultCallback::needsCollision(proxy);
        }
        const btCollisionObject& skip;
    };
    std::optional<RayHit> bullets(Vec3 from, Vec3 to) {
        Ignoring nearest(toBullet(from), toBullet(to), ignored->bullet());
        world.bullet().rayTest(toBullet(from), toBullet(to), nearest);
        if (!nearest.hasHit()) {
            return std::nullopt;
        }
        return RayHit{nearest.m_collisionObject, fromBullet(nearest.m_hitPointWorld),
                      fromBullet(nearest.m_hitNormalWorld.normalized()),
                      static_cast<float>(nearest.m_closestHitFraction)};
    }

    PhysicsWorld world;
    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    std::unique_ptr<PhysicsTrigger> volume;
    PhysicsBody* crate = nullptr;
    PhysicsBody* ignored = nullptr;
};

struct Ray {
    std::string what;
    Vec3 from, to;
    // Where the ray should stop, and the way the surface there faces; nothing if it meets
    // nothing.
    std::optional<Vec3> point;
    Vec3 facing;
};

void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(RayCasts, ARayStopsAtTheNearestSolidAndTheGroundNeverHidesOneAboveIt) {
    float s = std::sin(10 * degToRad), c = std::cos(10 * degToRad);
    const std::vector<Ray> rays = {
        {"down onto the kerb", {1.5f, 1, 0}, {1.5f, -1, 0}, Vec3{1.5f, 0.15f, 0}, {0, 1, 0}},
        {"down beside the kerb", {0.5f, 1, 0}, {0.5f, -1, 0}, Vec3{0.5f, 0, 0}, {0, 1, 0}},
        {"slanting into the kerb's side",
         {0, 0.12f, 0.5f},
         {2, 0.02f, 0.5f},
         Vec3{1, 0.07f, 0.5f},
         {-1, 0, 0}},
        {"slanting over the kerb to the ground",
         {0, 0.5f, 1},
         {4, -0.1f, 1},
         Vec3{10.0f / 3, 0, 1},
         {0, 1, 0}},
        {"down onto the ramp's slope",
         {6.5f, 2, 0.5f},
         {6.5f, -1, 0.5f},
         Vec3{6.5f, rampTopAt(6.5f), 0.5f},
         {-s, c, 0}},
        {"down onto the ramp just above the ground",
         {5.2f, 1, 0},
         {5.2f, -1, 0},
         Vec3{5.2f, rampTopAt(5.2f), 0},
         {-s, c, 0}},
        {"down where the ramp is still under the ground",
         {4.5f, 1, 0},
         {4.5f, -1, 0},
         Vec3{4.5f, 0, 0},
         {0, 1, 0}},
        {"ending above everything", {0.5f, 2, 0}, {0.5f, 1, 0}, std::nullopt, {}},
        {"starting inside the kerb", {1.5f, 0.1f, 0}, {1.5f, -1, 0}, Vec3{1.5f, 0, 0}, {0, 1, 0}},
        {"up from under the ground", {20, -1, 0}, {20, 1, 0}, Vec3{20, 0, 0}, {0, -1, 0}},
        {"wholly under the ground", {20, -1, 0}, {20, -3, 0}, std::nullopt, {}},
        {"through a trigger volume", {10, 3, 0}, {10, -1, 0}, Vec3{10, 0, 0}, {0, 1, 0}},
        {"through the body it ignores", {12, 3, 0}, {12, -1, 0}, Vec3{12, 0, 0}, {0, 1, 0}},
        {"down onto a moving body", {13.5f, 3, 0}, {13.5f, -1, 0}, Vec3{13.5f, 1, 0}, {0, 1, 0}},
        {"down onto a sphere", {16, 3, 0}, {16, -1, 0}, Vec3{16, 1, 0}, {0, 1, 0}},
        {"down onto a cylinder", {18, 3, 0}, {18, -1, 0}, Vec3{18, 0.6f, 0}, {0, 1, 0}},
        {"down in a far patch of scenery",
         {300.5f, 3, 0.5f},
         {300.5f, -1, 0.5f},
         Vec3{300.5f, 0.5f, 0.5f},
         {0, 1, 0}},
    };
    for (const Ray& ray : rays) {
        SCOPED_TRACE(ray.what);
        RayHit hit;
        bool met = world.castRay(ray.from, ray.to, ignored, hit);
        std::optional<RayHit> bullet = bullets(ray.from, ray.to);
        ASSERT_EQ(met, ray.point.has_value());
        ASSERT_EQ(bullet.has_value(), met) << "Bullet's own ray test disagrees";
        if (!met) {
            continue;
        }
        // Bullet meets round shapes to within a millimetre.
        expectNear(hit.point, *ray.point, 1e-3f);
        expectNear(hit.normal, ray.facing, 1e-3f);
        EXPECT_EQ(hit.object, bullet->object);
        EXPECT_NEAR(hit.fraction, bullet->fraction, 1e-4f);
        expectNear(hit.normal, bullet->normal, 1e-3f);
    }
}

// The scenery moves and leaves as the game shows and hides it; a ray meets it where it is now.
TEST_F(RayCasts, ARayMeetsSceneryWhereItNowStandsAndNothingOnceItHasLeft) {
    PhysicsBody& kerb = *bodies[1];
    RayHit hit;
    kerb.moveTo({0.5f, 0.075f, 0}, Quat{});
    ASSERT_TRUE(world.castRay({0.5f, 1, 0}, {0.5f, -1, 0}, nullptr, hit));
    EXPECT_NEAR(hit.point.y, 0.15f, 1e-4f);
    ASSERT_TRUE(world.castRay({1.5f, 1, 0}, {1.5f, -1, 0}, nullptr, hit));
    EXPECT_NEAR(hit.point.y, 0, 1e-4f);

    world.removeBody(kerb);
    ASSERT_TRUE(world.castRay({0.5f, 1, 0}, {0.5f, -1, 0}, nullptr, hit));
    EXPECT_NEAR(hit.point.y, 0, 1e-4f);
    world.removeBody(*bodies[0]);
    EXPECT_FALSE(world.castRay({0.5f, 1, 0}, {0.5f, -1, 0}, nullptr, hit));
}

}  // namespace
}  // namespace rs
