// Hitch joint: a coupled trailer follows its vehicle; a release lets go and blocks a new
// coupling for two seconds of steps.
#include <gtest/gtest.h>

#include "platform/vehicle/HitchJoint.h"
#include "tests/platform/vehicle/VehicleTrack.h"

namespace rs::test {
namespace {

// Both hitch points are offsets in their own body's frame, with z pointing forwards: the vehicle's
// lies 2.8 behind its position, the trailer's 2.5 ahead of its own.
const Vec3 vehicleHitch{0, -0.2f, -2.8f};
const Vec3 trailerHitch{0, -0.09f, 2.5f};

// Every test starts uncoupled, with the two hitch points close enough together for couple() to
// succeed.
class Towing : public ::testing::Test {
protected:
    Towing() : car(track.place(pickupBody(), testTuning())) {
        Vec3 hitch = car->chassis.position() + vehicleHitch;
        // Taking off the trailer's own offset brings its hitch onto the vehicle's: its position
        // ends 5.3 behind the chassis and 0.11 lower. Neither offset is rotated, which suits
        // bodies that stand unturned.
        trailer.moveTo(hitch - trailerHitch, {});
        track.world.addBody(trailer);
        track.settle();
    }
    // Both points are taken in the world, so the distance stays right once the bodies turn. It
    // also works while uncoupled, as the tests read it before coupling and after a release.
    float gap() const {
        Vec3 a = car->chassis.position() + car->chassis.rotation().rotate(vehicleHitch);
        return (a - joint.hitchPosition()).length();
    }

    // Declared first because the vehicle and the joint are built from it. Members are destroyed in
    // reverse order, so it also outlives them.
    Track track;
    std::unique_ptr<TestVehicle> car;
    // A sliding box stands in for a trailer on its own wheels.
    PhysicsBody trailer{{{ShapeKind::Box, {2, 1, 4}, {}}, BodyMotion::Dynamic, 800, 0.02f}, {}, {}};
    HitchJoint joint{track.world, trailer, trailerHitch};
};

TEST_F(Towing, ACoupledTrailerFollowsTheVehicleAtTheHitch) {
    ASSERT_LT(gap(), 0.1f);
    ASSERT_TRUE(joint.couple(car->chassis, vehicleHitch));
    EXPECT_EQ(joint.vehicle(), &car->chassis);
    Vec3 start = trailer.position();
    float worst = 0;
    car->dynamics.setInputs({.throttle = 0.6f, .steer = 0.3f});
    // The largest gap seen during the drive is kept, so a joint that stretches in the turn and
    // closes again would still be noticed.
    track.drive(6, [&] { worst = std::max(worst, gap()); });
    EXPECT_GT(horizontalDistance(start, trailer.position()), 10);
    EXPECT_LT(worst, 0.05f);
    // A joint that already holds a vehicle refuses to couple, even with the same one.
    EXPECT_FALSE(joint.couple(car->chassis, vehicleHitch));
}

TEST_F(Towing, AReleasedTrailerStaysBehind) {
    ASSERT_TRUE(joint.couple(car->chassis, vehicleHitch));
    joint.release();
    EXPECT_FALSE(joint.coupled());
    EXPECT_EQ(joint.vehicle(), nullptr);
    car->dynamics.setInputs({.throttle = 0.6f});
    track.run(3);
    // The vehicle pulls away alone, so the gap opens instead of staying within the few centimetres
    // of a coupled pair.
    EXPECT_GT(gap(), 5);
}

TEST_F(Towing, ACouplingWithinTwoSecondsOfAReleaseIsRefused) {
    ASSERT_TRUE(joint.couple(car->chassis, vehicleHitch));
    joint.release();
    // Just short of the two seconds the block still holds; the further 0.02 completes them and the
    // same call succeeds.
    track.run(1.98);
    EXPECT_TRUE(joint.blocked());
    EXPECT_FALSE(joint.couple(car->chassis, vehicleHitch));
    track.run(0.02);
    EXPECT_FALSE(joint.blocked());
    EXPECT_TRUE(joint.couple(car->chassis, vehicleHitch));
}

TEST_F(Towing, ReleasingAnUncoupledTrailerStartsNoBlock) {
    // With nothing to let go, the release must not begin the two seconds, or the first coupling
    // after it would be refused.
    joint.release();
    EXPECT_FALSE(joint.blocked());
    EXPECT_TRUE(joint.couple(car->chassis, vehicleHitch));
}

}  // namespace
}  // namespace rs::test
