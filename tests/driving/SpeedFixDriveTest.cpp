// The speed fix on the real vehicle: it holds its target on flat road through the driving buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/driving/DrivingHarness.h"

namespace rs::test {
namespace {

TEST(SpeedFixDrive, HoldsSixtyWithinTwoOfFiftyNineForThirtySeconds) {
    DrivingHarness h;
    h.start();
    ASSERT_TRUE(h.startEngine());
    h.gm->HizSabitle();

    int frames = 0;
    while (h.controller(0).speedKmh() < 59 && frames < 60 * 20) {
        h.step();
        ++frames;
    }
    ASSERT_GE(h.controller(0).speedKmh(), 59) << "never reached the target";

    float slowest = 1000;
    float fastest = 0;
    for (int i = 0; i < 60 * 30; ++i) {
        h.step();
        slowest = std::min(slowest, h.controller(0).speedKmh());
        fastest = std::max(fastest, h.controller(0).speedKmh());
    }
    EXPECT_GE(slowest, 57);
    EXPECT_LE(fastest, 61);
    // Moving with the engine running, the stop-engine button stays hidden.
    EXPECT_FALSE(h.shown("Canvas/StopE"));
}

TEST(SpeedFixDrive, BrakePedalCancelsTheSpeedFix) {
    DrivingHarness h;
    h.start();
    ASSERT_TRUE(h.startEngine());
    h.gm->HizSabitle();
    h.steps(30);
    ASSERT_TRUE(h.gm->HisSabitMi);
    ASSERT_EQ(h.gm->throttleOverride(), std::optional<float>(1.0f));
    ASSERT_GT(h.controller(0).speedKmh(), 1);
    h.scene().findObjectOfType<DrivingButtons>()->BrakeDown();
    h.step();
    EXPECT_FALSE(h.gm->HisSabitMi);
    // The pedal is the driver's again: the brake, not the fix's throttle.
    EXPECT_EQ(h.gm->throttleOverride(), std::nullopt);
}

}  // namespace
}  // namespace rs::test
