// Vehicle dynamics: engine start-up, gearboxes, steering, frozen bodies and the customisable
// wheels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "tests/platform/vehicle/VehicleTrack.h"

namespace rs::test {
namespace {

// `v` is a short name for the dynamics inside `car`. It is declared after `car` because it is
// bound to what that pointer holds.
class Driving : public ::testing::Test {
protected:
    Driving() : car(track.place(pickupBody(), testTuning())), v(car->dynamics) {}
    Track track;
    std::unique_ptr<TestVehicle> car;
    VehicleDynamics& v;
};

// The runs add up to 0.3 + 0.26 = 0.56 seconds, still cranking, and then 0.60, running. Had the
// second press started over, only 0.30 would have counted by the end.
TEST_F(Driving, TheEngineCranksForSixTenthsOfASecondThenRuns) {
    ASSERT_TRUE(v.engineRunning());
    v.killEngine();
    EXPECT_FALSE(v.engineRunning());
    v.startEngine();
    track.run(0.3);
    // A second press while cranking does not start over.
    v.startEngine();
    track.run(0.26);
    EXPECT_FALSE(v.engineRunning());
    EXPECT_TRUE(v.engineStarting());
    track.run(0.04);
    EXPECT_TRUE(v.engineRunning());
    EXPECT_FALSE(v.engineStarting());
}

TEST_F(Driving, StartingARunningEngineDoesNothingAndKillingACrankingOneStopsIt) {
    v.startEngine();
    EXPECT_FALSE(v.engineStarting());
    EXPECT_TRUE(v.engineRunning());
    v.killEngine();
    v.startEngine();
    track.run(0.3);
    v.killEngine();
    // One second is longer than the whole crank, so a start that had survived the kill would show
    // as a running engine.
    track.run(1);
    EXPECT_FALSE(v.engineRunning());
    EXPECT_FALSE(v.engineStarting());
}

TEST_F(Driving, AnEngineThatIsOffDoesNotDriveButTheBrakesStillWork) {
    v.setInputs({.throttle = 1});
    track.run(3);
    float before = v.speedKmh();
    ASSERT_GT(before, 20);
    v.killEngine();
    // With the throttle still open the vehicle only loses speed, since an engine that is off adds
    // no drive.
    track.run(1);
    EXPECT_LT(v.speedKmh(), before);
    // Throttle and brake together: the brake must bring the vehicle to rest without the engine's
    // help.
    v.setInputs({.throttle = 1, .brake = 1});
    track.run(3);
    EXPECT_LT(v.speedKmh(), 0.5f);
    v.setInputs({.throttle = 1});
    track.run(3);
    EXPECT_LT(v.speedKmh(), 0.5f);
}

TEST_F(Driving, TheAutomaticReversesAfterTheBrakeIsHeldHalfASecondAtAStandstill) {
    v.setInputs({.brake = 1});
    // After 0.4 seconds of brake the box is still in first. The next 0.2 take it past the half
    // second and into reverse.
    track.run(0.4);
    EXPECT_EQ(v.gear(), 1);
    track.run(0.2);
    EXPECT_EQ(v.gear(), -1);
    // In reverse the pedals change places: the brake that is still held now drives the vehicle
    // backwards.
    track.run(3);
    EXPECT_LT(v.forwardSpeedKmh(), -10);
    // speedKmh() carries no sign while forwardSpeedKmh() is negative going backwards, so the two
    // are opposite here. Reverse is held to 25 km/h.
    EXPECT_NEAR(v.speedKmh(), -v.forwardSpeedKmh(), 0.5f);
    EXPECT_LE(v.speedKmh(), 25.0f);
    // The throttle now brakes, then turns the vehicle round once it stands.
    v.setInputs({.throttle = 1});
    // The run ends as soon as the vehicle no longer rolls backwards, and at five seconds at the
    // latest.
    double stopped = track.runUntil([&] { return v.forwardSpeedKmh() >= 0; }, 5);
    EXPECT_LT(stopped, 2);
    track.run(3);
    EXPECT_EQ(v.gear() > 0, true);
    EXPECT_GT(v.forwardSpeedKmh(), 20);
}

TEST_F(Driving, TheAutomaticShiftsUpAsSpeedRisesAndIgnoresTheGearButtons) {
    // In first gear at a standstill this would select reverse in the semi-automatic mode; the
    // automatic ignores it.
    v.shiftDown();
    EXPECT_EQ(v.gear(), 1);
    v.setInputs({.throttle = 1});
    track.run(10);
    EXPECT_GE(v.gear(), 3);
    // The gear is read rather than assumed, because only a lower bound on it is known after ten
    // seconds.
    int gear = v.gear();
    v.shiftUp();
    v.shiftDown();
    EXPECT_EQ(v.gear(), gear);
}

TEST_F(Driving, TheSemiAutomaticReversesFromFirstAtAStandstillOnly) {
    v.setGearMode(GearMode::SemiAutomatic);
    v.setInputs({.brake = 1});
    // Two seconds of brake at a standstill would have put the automatic into reverse. This mode
    // waits for the driver to shift.
    track.run(2);
    EXPECT_EQ(v.gear(), 1);
    v.shiftDown();
    ASSERT_EQ(v.gear(), -1);
    // The throttle drives in the selected gear here, so in reverse it moves the vehicle backwards;
    // the pedals do not change places.
    v.setInputs({.throttle = 1});
    track.run(3);
    EXPECT_LT(v.forwardSpeedKmh(), -10);
    // One shift up from reverse lands in first, even though the vehicle is still rolling
    // backwards.
    v.shiftUp();
    EXPECT_EQ(v.gear(), 1);
    track.run(5);
    ASSERT_GT(v.forwardSpeedKmh(), 30);
    // Held in first the box still shifts at the rev limit; shifting down from first while
    // moving does not find reverse.
    while (v.gear() > 1) {
        // The box may have shifted itself up during the run, so the number of shifts down to first
        // is not fixed.
        v.shiftDown();
    }
    v.shiftDown();
    EXPECT_EQ(v.gear(), 1);
    // At more than 30 km/h first gear is over its limit, so the box moves up again within a tenth
    // of a second.
    track.run(0.1);
    EXPECT_GE(v.gear(), 2);
}

TEST_F(Driving, SteeringRightTurnsTowardsPositiveX) {
    // The vehicle faces +z, so a positive steer bends its path towards +x and gives a positive
    // wheel angle.
    v.setInputs({.throttle = 0.5f, .steer = 1});
    track.run(3);
    Vec3 p = car->chassis.position();
    EXPECT_GT(p.x, 2);
    EXPECT_GT(v.steerAngle(), 0);
    v.setInputs({.steer = -1});
    track.run(1);
    EXPECT_LT(v.steerAngle(), 0);
}

TEST_F(Driving, AFrozenChassisStaysPutUnderFullThrottle) {
    Vec3 where = car->chassis.position();
    car->chassis.setConstraints(BodyConstraints::FreezeAll);
    v.setInputs({.throttle = 1});
    track.run(3);
    // The comparison is exact: a frozen body must not creep at all, not even by rounding, and it
    // reads zero speed although its engine is pulling.
    EXPECT_EQ(car->chassis.position(), where);
    EXPECT_EQ(v.speedKmh(), 0);
}

TEST_F(Driving, ALongerSuspensionDistanceLiftsTheBodyAndAShorterOneLowersIt) {
    // The height at rest comes from the tuning's suspension of 0.2, so setting 0.3 raises the body
    // by 0.1 and setting 0.1 lowers it by as much.
    float rest = car->chassis.position().y;
    for (int w = 0; w < VehicleDynamics::wheelCount; ++w) {
        v.setSuspensionDistance(w, 0.3f);
    }
    track.run(2);
    EXPECT_NEAR(car->chassis.position().y - rest, 0.1f, 0.02f);
    for (int w = 0; w < VehicleDynamics::wheelCount; ++w) {
        v.setSuspensionDistance(w, 0.1f);
    }
    track.run(2);
    EXPECT_NEAR(car->chassis.position().y - rest, -0.1f, 0.02f);
    // Only the rear: the nose points up.
    v.setSuspensionDistance(VehicleDynamics::RearLeft, 0.3f);
    // The front wheels keep the 0.1 set above, so the body now rests on a rear suspension 0.2
    // longer than the front.
    v.setSuspensionDistance(VehicleDynamics::RearRight, 0.3f);
    track.run(2);
    // The body's forward axis in the world. With the tail lifted it tips below the horizontal, so
    // its y is negative.
    Vec3 nose = car->chassis.rotation().rotate({0, 0, 1});
    EXPECT_LT(nose.y, -0.03f);
}

TEST_F(Driving, SuspensionDistancesOutsideTheMountsAreClampedAndNonNumbersIgnored) {
    // The distance is held between 0.05 and 0.6: 5 becomes 0.6 and -1 becomes 0.05.
    v.setSuspensionDistance(VehicleDynamics::FrontLeft, 5);
    EXPECT_FLOAT_EQ(v.suspensionDistance(VehicleDynamics::FrontLeft), 0.6f);
    v.setSuspensionDistance(VehicleDynamics::FrontLeft, -1);
    EXPECT_FLOAT_EQ(v.suspensionDistance(VehicleDynamics::FrontLeft), 0.05f);
    // NaN has no nearest limit, so it is ignored and the last good value, 0.05, stays.
    v.setSuspensionDistance(VehicleDynamics::FrontLeft, std::nanf(""));
    EXPECT_FLOAT_EQ(v.suspensionDistance(VehicleDynamics::FrontLeft), 0.05f);
    // An infinite camber is dropped as well, not held to a limit, so the wheel keeps its 0.
    v.setCamber(VehicleDynamics::RearLeft, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(v.camber(VehicleDynamics::RearLeft), 0);
}

TEST_F(Driving, CamberTiltsEachWheelsTopOutwardsByItsAngle) {
    v.setCamber(VehicleDynamics::FrontLeft, 8);
    v.setCamber(VehicleDynamics::FrontRight, 8);
    v.setCamber(VehicleDynamics::RearLeft, -5);
    // A short run lets the new angles reach the wheel poses before they are read.
    track.run(0.1);
    // A wheel's top leaning out turns its axle's inner end up (left wheel) or down (right
    // wheel) by the camber angle, whatever the spin.
    auto lean = [&](int wheel) {
        // A wheel spins about its own x axis, so that axis is the same at any spin angle and shows
        // the lean alone.
        Vec3 axle = v.wheelPose(wheel).rotation.rotate({1, 0, 0});
        // Rounding can take the component slightly past 1, where asin gives NaN, so it is clamped
        // first. The factor turns radians into degrees.
        return std::asin(std::clamp(axle.y, -1.0f, 1.0f)) * 57.2958f;
    };
    // Equal camber mirrors across the vehicle: 8 on both front wheels reads 8 on the left and -8
    // on the right. A negative camber leans the top inwards, and the untouched wheel stays
    // upright.
    EXPECT_NEAR(lean(VehicleDynamics::FrontLeft), 8, 0.1f);
    EXPECT_NEAR(lean(VehicleDynamics::FrontRight), -8, 0.1f);
    EXPECT_NEAR(lean(VehicleDynamics::RearLeft), -5, 0.1f);
    EXPECT_NEAR(lean(VehicleDynamics::RearRight), 0, 0.1f);
    // The wheels stand where their suspension holds them: below the mounts, on the ground.
    WheelPose fl = v.wheelPose(VehicleDynamics::FrontLeft);
    // The pose is relative to the chassis, with left at negative x and front at positive z.
    EXPECT_LT(fl.position.x, 0);
    EXPECT_GT(fl.position.z, 0);
    // On flat ground the chassis height plus the wheel's offset is the height of the wheel's
    // centre, which is the 0.38 wheel radius.
    EXPECT_NEAR(car->chassis.position().y + fl.position.y, 0.38f, 0.02f);
}

// The ground under the kerb must not win over the kerb: the front wheels stand on its top.
TEST(Kerb, WheelsOverAKerbStandOnItsTopWhileTheOthersStandOnTheGround) {
    Track track;
    // A box 0.15 high centred at 0.075 has its top at 0.15. Along z it covers 0.5 to 3, which puts
    // it under the front wheels and leaves the rear ones on the ground.
    PhysicsBody kerb({{ShapeKind::Box, {4, 0.15f, 2.5f}, {}}, BodyMotion::Static},
                     {0, 0.075f, 1.75f}, {});
    // The kerb goes into the world before the vehicle is placed, so the front wheels come to rest
    // on it.
    track.world.addBody(kerb);
    std::unique_ptr<TestVehicle> car = track.place(pickupBody(), testTuning());
    const float radius = 0.38f;
    for (int w = 0; w < VehicleDynamics::wheelCount; ++w) {
        SCOPED_TRACE("wheel " + std::to_string(w));
        ASSERT_TRUE(car->dynamics.wheelOnGround(w));
        // The body is pitched by the kerb, so the wheel's offset has to be rotated before it is
        // added.
        Vec3 centre = car->chassis.position() +
                      car->chassis.rotation().rotate(car->dynamics.wheelPose(w).position);
        bool front = w == VehicleDynamics::FrontLeft || w == VehicleDynamics::FrontRight;
        // The front centres stand at 0.15 + 0.38 = 0.53 and the rear ones at 0.38. A front wheel
        // that took the ground below the kerb would read 0.38 too.
        EXPECT_NEAR(centre.y, front ? 0.15f + radius : radius, 0.02f);
    }
}

}  // namespace
}  // namespace rs::test
