// Physics bodies: falling, resting on static ground, freezing and moving.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace rs {
namespace {

// Drives PhysicsBody straight in a PhysicsWorld, without a scene. The fixture lays a static ground
// plane, each test adds a dynamic body of its own, and run() turns seconds into fixed steps of
// this length before the pose is checked. Expected falls come from half g times the time squared.
constexpr double dt = 0.02;

class Bodies : public ::testing::Test {
protected:
    Bodies() { world.addBody(ground); }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest count; a quotient a hair under 10 would otherwise lose
        // a step.
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i) {
            world.step(dt);
        }
    }
    // Declared before the ground so that it is destroyed after it; bodies local to a test go
    // earlier still.
    PhysicsWorld world;
    PhysicsBody ground{{{ShapeKind::Plane, {}, {}}, BodyMotion::Static}, {0, 0, 0}, {}};
};

BodySpec crate() {
    return {{ShapeKind::Box, {1, 1, 1}, {}}, BodyMotion::Dynamic, 50};
}

TEST_F(Bodies, ADynamicBodyFallsAndComesToRestOnTheGround) {
    PhysicsBody body(crate(), {0, 5, 0}, {});
    world.addBody(body);
    run(0.5);
    // Half a second of fall is about 1.2 m, to near 3.8 m.
    EXPECT_LT(body.position().y, 4.0f);
    run(3);
    EXPECT_NEAR(body.position().y, 0.5f, 0.05f);
    EXPECT_NEAR(body.velocity().y, 0.0f, 0.05f);
}

TEST_F(Bodies, FreezingHoldsABodyInTheAirAndReleasingLetsItFallFromRest) {
    PhysicsBody body(crate(), {0, 5, 0}, {});
    world.addBody(body);
    run(0.2);
    body.setConstraints(BodyConstraints::FreezeAll);
    Vec3 held = body.position();
    // This speed must neither move the frozen body nor survive the release, which the check on x
    // at the end shows.
    body.setVelocity({10, 0, 0});
    run(1);
    EXPECT_EQ(body.position(), held);
    body.setConstraints(BodyConstraints::None);
    run(0.2);
    // 0.2 s of free fall from rest: about 0.2 m.
    EXPECT_NEAR(held.y - body.position().y, 0.5f * 9.81f * 0.2f * 0.2f, 0.05f);
    EXPECT_NEAR(body.position().x, held.x, 1e-4f);
}

TEST_F(Bodies, MovingABodyPutsItThereAtOnce) {
    PhysicsBody body(crate(), {0, 0.5f, 0}, {});
    world.addBody(body);
    run(0.5);
    Quat turned = Quat::fromEulerDegrees({0, 90, 0});
    body.moveTo({20, 0.5f, -3}, turned);
    EXPECT_EQ(body.position(), (Vec3{20, 0.5f, -3}));
    run(0.5);
    EXPECT_NEAR(body.position().x, 20, 0.01f);
    EXPECT_NEAR(body.position().z, -3, 0.01f);
    // Turned a quarter to the right: its forward axis is the world's x.
    const Vec3 forward = body.rotation().rotate({0, 0, 1});
    EXPECT_NEAR(forward.x, 1, 0.01f);
    EXPECT_NEAR(forward.y, 0, 0.01f);
    EXPECT_NEAR(forward.z, 0, 0.01f);
}

TEST_F(Bodies, ABodyWhoseMassChangesInTheWorldStillFallsAtOneG) {
    PhysicsBody body(crate(), {0, 5, 0}, {});
    world.addBody(body);
    // Set after the body joined the world: a pull still reckoned for 50 kg would drop 2000 kg only
    // 2 cm, not 0.78 m.
    body.setMass(2000);
    run(0.4);
    EXPECT_NEAR(5 - body.position().y, 0.5f * 9.81f * 0.4f * 0.4f, 0.05f);
}

TEST_F(Bodies, AnOffsetShapeLowersTheCentreOfMassBelowTheBox) {
    // The box sits 0.4 m above the body's origin, so the origin rests 0.1 m above the ground.
    PhysicsBody body({{ShapeKind::Box, {1, 1, 1}, {0, 0.4f, 0}}, BodyMotion::Dynamic, 50},
                     {0, 2, 0}, {});
    world.addBody(body);
    run(3);
    EXPECT_NEAR(body.position().y, 0.1f, 0.05f);
}

}  // namespace
}  // namespace rs
