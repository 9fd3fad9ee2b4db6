// Engine hum: silent with the engine off, an idle rumble standing still, higher and louder with
// the road speed, and as loud as the mixer's volume allows.
#include "platform/window/EngineHum.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

TEST(EngineHum, PitchAndLoudnessFollowTheEngineTheSpeedAndTheVolume) {
    EXPECT_FLOAT_EQ(EngineHum::soundFor(false, 50, 1).gain, 0);
    const auto idle = EngineHum::soundFor(true, 0, 1);
    const auto cruising = EngineHum::soundFor(true, 60, 1);
    EXPECT_GT(idle.gain, 0);
    EXPECT_GT(cruising.pitch, idle.pitch * 2);
    EXPECT_GT(cruising.gain, idle.gain);
    EXPECT_FLOAT_EQ(EngineHum::soundFor(true, 60, 0.5f).gain, cruising.gain * 0.5f);
    EXPECT_FLOAT_EQ(EngineHum::soundFor(true, 0, 0).gain, 0);
    // Past any road speed the pitch stops rising.
    EXPECT_FLOAT_EQ(EngineHum::soundFor(true, 900, 1).pitch,
                    EngineHum::soundFor(true, 160, 1).pitch);
}

}  // namespace
}  // namespace rs
