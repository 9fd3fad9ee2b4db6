// Route follower on a simple bicycle model: lane keeping, slowing for corners, stopping on the
// spot.
#include "app/autoplay/RouteFollower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace rs {
namespace {

// A kinematic bicycle: enough to see whether the demands drive a vehicle where they should.
struct Bicycle {
    float x = 0, z = 0, yaw = 0, speed = 0;  // yaw 0 faces +z, positive turns towards +x

    Vec3 position() const { return {x, 0, z}; }
    Vec3 forward() const { return {std::sin(yaw), 0, std::cos(yaw)}; }
    void step(const DriveDemand& d, float dt) {
        float wheel = d.steer * 35.0f * 3.14159265f / 180.0f;
        speed = std::max(0.0f, speed + (d.throttle * 3.0f - d.brake * 7.0f) * dt);
        yaw += speed * std::tan(wheel) / 3.0f * dt;
        x += std::sin(yaw) * speed * dt;
        z += std::cos(yaw) * speed * dt;
    }
};

struct Drive {
    float worstOffLane = 0;
    float fastestInCorner = 0;
    Bicycle car;
};

// Drives an L route: 120 m north along x = 0, then east along z = 120 to a slot 3 m south of
// the centre line, the lane on the right of the last leg.
Drive driveTheL(Vec3 start, float startYaw) {
    RouteFollower follower;
    std::vector<Vec3> route{{0, 0, 0}, {0, 0, 120}, {80, 0, 120}};
    Vec3 slot{80, 0, 117};
    follower.setRoute(route, slot);
    Drive run;
    run.car.x = start.x;
    run.car.z = start.z;
    run.car.yaw = startYaw;
    for (int i = 0; i < 60 * 120; ++i) {
        DriveDemand d =
            run.car.speed * 3.6f < 0.05f && follower.remaining() < 0.3f
                ? DriveDemand{0, 1, 0}
                : follower.drive(run.car.position(), run.car.forward(), run.car.speed * 3.6f);
        run.car.step(d, 1.0f / 60);
        if (run.car.z > 20 && run.car.z < 100) {
            run.worstOffLane = std::max(run.worstOffLane, std::abs(run.car.x - 2.5f));
        }
        if (run.car.x > 25 && run.car.x < 70) {
            run.worstOffLane = std::max(run.worstOffLane, std::abs(run.car.z - 117.5f));
        }
        if (std::hypot(run.car.x - 2.5f, run.car.z - 117.5f) < 3) {
            run.fastestInCorner = std::max(run.fastestInCorner, run.car.speed * 3.6f);
        }
    }
    return run;
}

TEST(RouteFollowerTest, KeepsToTheRightLaneSlowsForTheCornerAndStopsInTheSlot) {
    Drive run = driveTheL({2.5f, 0, 0}, 0);
    EXPECT_LT(run.worstOffLane, 0.6f);
    EXPECT_LT(run.fastestInCorner, 20.0f);
    EXPECT_NEAR(run.car.x, 80, 1.0f);
    EXPECT_NEAR(run.car.z, 117, 0.5f);
    EXPECT_EQ(run.car.speed, 0);
}

TEST(RouteFollowerTest, StartingInTheOtherLaneItCrossesOverAndStillArrives) {
    Drive run = driveTheL({-2.5f, 0, 0}, 0.2f);
    EXPECT_NEAR(run.car.x, 80, 1.0f);
    EXPECT_NEAR(run.car.z, 117, 0.5f);
}

TEST(RouteFollowerTest, ProgressNeverRunsBackwardsWhereTheRouteCrossesItself) {
    // A square loop that passes its own start: the follower must drive the whole loop.
    RouteFollower follower;
    std::vector<Vec3> loop{{0, 0, 0}, {0, 0, 60}, {60, 0, 60}, {60, 0, 30}, {-20, 0, 30}};
    follower.setRoute(loop, {-20, 0, 27});
    Bicycle car;
    car.x = 2.5f;
    float full = follower.remaining();
    float last = full;
    for (int i = 0; i < 60 * 90; ++i) {
        car.step(follower.drive(car.position(), car.forward(), car.speed * 3.6f), 1.0f / 60);
        ASSERT_LE(follower.remaining(), last + 1e-3f);
        last = follower.remaining();
    }
    EXPECT_LT(last, 1.0f);
    EXPECT_NEAR(car.x, -20, 1.5f);
}

}  // namespace
}  // namespace rs
