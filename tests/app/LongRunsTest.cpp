// The runs that take minutes, one CTest labelled "long": the monkey's hundred thousand frames
// and the bot's whole game of missions from a first launch.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/RoadsideRun.h"

namespace {

using rs::test::Outcome;

using LongRuns = rs::test::RoadsideRun<>;

bool has(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
}

TEST_F(LongRuns, AHundredThousandMonkeyFramesFromAFirstLaunchHoldEveryInvariant) {
    Outcome run = roadside("autoplay --monkey --frames 100000 --seed 7");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "monkey: 100000 frames (seed 7), every invariant held: ")) << run.out;
    EXPECT_FALSE(has(run.out, " 0 frames in the city")) << "the monkey never left the garage\n"
                                                         << run.out;
}

// All 25 missions in order in one scene as continue chains them, then mission 24's random
// follow-up in a fresh scene: 26 completions, every mission opened.
TEST_F(LongRuns, TheBotCompletesAllTwentyFiveMissionsAndTheFollowUp) {
    Outcome run = roadside("autoplay --missions 26");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    for (int mission = 0; mission < 25; ++mission) {
        EXPECT_TRUE(has(run.out, "\nmission " + std::to_string(mission) + " (")) << mission;
    }
    EXPECT_TRUE(has(run.out, "mission 24 (trailer) complete after ")) << run.out;
    EXPECT_TRUE(has(run.out, "autoplay: 26 missions complete in ")) << run.out;
    EXPECT_EQ(roadside("prefs get KilitliGorev").out, "24\n");
}

}  // namespace
