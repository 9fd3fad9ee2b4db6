// The autoplay bot as a tester runs it: from the save as it stands to the mission's slot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/RoadsideRun.h"

namespace {

using rs::test::Outcome;
namespace fs = std::filesystem;

using AutoplayTest = rs::test::RoadsideRun<>;

bool has(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
}

TEST_F(AutoplayTest, FromAFirstLaunchItPicksMissionZeroAndParksInItsSlot) {
    Outcome run = roadside("autoplay --missions 1");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "garage: picks mission 0\n")) << run.out;
    EXPECT_TRUE(has(run.out, "mission 0: in the city with vehicle 0\n")) << run.out;
    EXPECT_TRUE(has(run.out, "mission 0: parked in the slot after ")) << run.out;
    EXPECT_EQ(roadside("prefs get SeciliGorev").out, "0\n");
}

TEST_F(AutoplayTest, AnOpenCountOutsideTheMissionListPicksTheNearestMission) {
    for (auto [stored, picked] : {std::pair{-3, 0}, std::pair{99, 24}}) {
        fs::remove_all(data_);
        ASSERT_EQ(roadside("prefs set KilitliGorev int " + std::to_string(stored)).exitCode, 0);
        Outcome run = roadside("autoplay --missions 1");
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_TRUE(has(run.out, "garage: picks mission " + std::to_string(picked) + "\n"))
            << stored << "\n"
            << run.out;
    }
}

TEST_F(AutoplayTest, TheSameSeedPlaysTheSameRunToTheLastDigit) {
    Outcome first = roadside("autoplay --seed 12");
    fs::remove_all(data_);
    Outcome second = roadside("autoplay --seed 12");
    EXPECT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_EQ(first.out, second.out);
}

// A wall across the road just ahead of mission 0's start point: the bot presses against it and
// must give up with where it stands and what it did last, not run for ever.
TEST_F(AutoplayTest, ABlockedRoadEndsTheRunWithThePositionAndTheLastEvent) {
    fs::path content = contentCopy();
    std::string scene = rs::test::slurp(content / "driving.json");
    std::string city = "{\"name\": \"Sehir\", \"children\": [";
    ASSERT_TRUE(has(scene, city));
    scene.replace(
        scene.find(city), city.size(),
        city +
            "{\"use\": \"Building\", \"name\": \"Duvar\", \"position\": [60, 2, 0], "
            "\"set\": {\"MeshRenderer.size\": [2, 4, 30], \"Collider.size\": [2, 4, 30]}},");
    std::ofstream(content / "driving.json") << scene;

    Outcome run = roadside("autoplay --content-dir '" + content.string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "mission 0: no progress for 5 minutes of game time at (")) << run.out;
    EXPECT_TRUE(has(run.out, "; last event: follows a route of ")) << run.out;
}

// Every mission can be played: with missions 0 to k open, the bot drives to mission k's slot.
class EveryMission : public rs::test::RoadsideRun<::testing::TestWithParam<int>> {};

TEST_P(EveryMission, ParksInTheSlotOfTheHighestOpenMission) {
    int k = GetParam();
    ASSERT_EQ(roadside("prefs set KilitliGorev int " + std::to_string(k)).exitCode, 0);
    Outcome run = roadside("autoplay --missions 1");
    std::string mission = "mission " + std::to_string(k);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "garage: picks " + mission + "\n")) << run.out;
    EXPECT_TRUE(has(run.out, mission + ": parked in the slot after ")) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Missions, EveryMission, ::testing::Range(0, 25));

}  // namespace
