// The speed fix on the real vehicle: it holds its target on flat road through the driving buttons.
#include <gtest/gtest.h>

#include <algorithm>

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
    h.gm->HizSabitle();
    h.steps(30);
    h.scene().findObjectOfType<DrivingButtons>()->BrakeDown();
    h.step();
    EXPECT_FALSE(h.gm->HisSabitMi);
}

}  // namespace
}  // namespace rs::test
