// The autoplay bot as a tester runs it: from the save as it stands, whole missions one after the
// other.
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

TEST_F(AutoplayTest, FromAFirstLaunchItCompletesMissionZeroAndTheStoreHoldsItsFee) {
    Outcome run = roadside("autoplay --missions 1");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "garage: picks mission 0\n")) << run.out;
    EXPECT_TRUE(has(run.out, "mission 0: in the city with vehicle 0\n")) << run.out;
    EXPECT_TRUE(has(run.out, "mission 0: parked in the slot after ")) << run.out;
    EXPECT_TRUE(
        has(run.out, "mission 0: connects the blue cable\nmission 0: connects the red cable\n"))
        << run.out;
    EXPECT_TRUE(has(run.out, "mission 0 (battery) complete after ")) << run.out;
    EXPECT_TRUE(has(run.out, " s of game time: fee 300, money 5,300\n")) << run.out;
    EXPECT_TRUE(has(run.out, "autoplay: 1 mission complete in ")) << run.out;
    EXPECT_EQ(roadside("prefs get Para").out, "5300\n");
    EXPECT_EQ(roadside("prefs get KilitliGorev").out, "1\n");
    EXPECT_EQ(roadside("prefs get UcretTam").out, "300\n");
    EXPECT_EQ(roadside("prefs get HangiOdul").out, "0\n");
    EXPECT_EQ(roadside("prefs get SeciliGorev").out, "0\n");
}

// The first five missions hold one of each kind; the bot plays them in the one scene the garage
// loaded, driving on from each slot to the next, turning round where the next route leaves
// behind it, and watches the advert for the bonus on the second and the fourth.
TEST_F(AutoplayTest, FiveMissionsFromAFirstLaunchAreOneOfEachKindInOneScene) {
    Outcome run = roadside("autoplay --missions 5");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const char* kinds[] = {"battery", "tyre", "tow", "refuel", "trailer"};
    int money = 5000;
    for (int n = 0; n < 5; ++n) {
        const int fee = 300 * (n + 1);
        money += fee;
        std::string line = "mission " + std::to_string(n) + " (" + kinds[n] + ") complete after ";
        EXPECT_TRUE(has(run.out, line)) << line << "\n" << run.out;
        if (n % 2 == 1) {
            money += fee;
            EXPECT_TRUE(has(run.out, "mission " + std::to_string(n) +
                                         ": takes the advert bonus: the panel shows " +
                                         std::to_string(2 * fee / 1000) + "," +
                                         std::to_string(2 * fee % 1000 + 1000).substr(1) +
                                         ", twice the fee\n"))
                << run.out;
        }
    }
    EXPECT_EQ(money, 11300);
    EXPECT_TRUE(has(run.out, "fee 1,500, money 11,300\nautoplay: 5 missions complete in "))
        << run.out;
    EXPECT_TRUE(has(run.out,
                    " s of game time: fees 4,500, advert rewards: 2 bonuses of 1,800, 0 refills, "
                    "money 11,300\n"))
        << run.out;
    std::size_t scenes = 0;
    for (std::size_t at = run.out.find("in the city"); at != std::string::npos;
         at = run.out.find("in the city", at + 1)) {
        ++scenes;
    }
    EXPECT_EQ(scenes, 1u) << run.out;
    EXPECT_TRUE(has(run.out, "mission 2: turns round: a three-point turn\n")) << run.out;
    EXPECT_TRUE(has(run.out, "mission 4: hitches the trailer\n")) << run.out;
    EXPECT_EQ(roadside("prefs get KilitliGorev").out, "5\n");
    EXPECT_EQ(roadside("prefs get Para").out, "11300\n");
}

// After the last mission the game goes on with a random one in a fresh driving scene: the bot
// finds its feet there and plays on.
TEST_F(AutoplayTest, AfterTheLastMissionItPlaysOnInTheFreshScene) {
    ASSERT_EQ(roadside("prefs set KilitliGorev int 24").exitCode, 0);
    Outcome run = roadside("autoplay --missions 2 --seed 3");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "mission 24 (trailer) complete after ")) << run.out;
    std::string continued = "mission 24: continues with the next mission\nmission ";
    std::size_t at = run.out.find(continued);
    ASSERT_NE(at, std::string::npos) << run.out;
    int next = std::stoi(run.out.substr(at + continued.size()));
    EXPECT_GE(next, 0);
    EXPECT_LE(next, 23);
    std::string mission = "mission " + std::to_string(next);
    EXPECT_TRUE(has(run.out, mission + ": in the city with vehicle 0\n")) << run.out;
    EXPECT_TRUE(has(run.out, mission + " (")) << run.out;
    EXPECT_TRUE(has(run.out, "autoplay: 2 missions complete in ")) << run.out;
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

// A city whose gauge starts empty: the tank runs dry as the bot sets off, the bot watches the
// out-of-fuel panel's advert, resumes once the gauge is refilled and completes the mission. When
// no advert ever comes it asks a few times and the stuck rule ends the run.
TEST_F(AutoplayTest, ATankThatRunsDryIsRefilledByTheAdvertAndTheMissionGoesOn) {
    fs::path content = contentCopy();
    std::string scene = rs::test::slurp(content / "driving.json");
    const std::string gauge = "\"color\": [1, 1, 1, 1], \"fillAmount\": 0.9,";
    ASSERT_TRUE(has(scene, gauge));
    scene.replace(scene.find(gauge), gauge.size(),
                  "\"color\": [1, 1, 1, 1], \"fillAmount\": 0.02,");
    std::ofstream(content / "driving.json") << scene;

    Outcome run = roadside("autoplay --content-dir '" + content.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out,
                    "mission 0: out of fuel: watches the advert for a refill\n"
                    "mission 0: the advert refilled the tank to 0.90; drives on\n"))
        << run.out;
    EXPECT_TRUE(has(run.out, "advert rewards: 0 bonuses of 0, 1 refill, money 5,300\n")) << run.out;

    fs::remove_all(data_);
    Outcome dry = roadside("autoplay --ads-fail-rate 1 --content-dir '" + content.string() + "'");
    EXPECT_EQ(dry.exitCode, 1) << dry.out << dry.err;
    EXPECT_TRUE(
        has(dry.out, "; last event: out of fuel: no advert came; asks for the refill again"))
        << dry.out;
}

// Every mission can be played: with missions 0 to k open, the bot completes mission k from its
// start point.
class EveryMission : public rs::test::RoadsideRun<::testing::TestWithParam<int>> {};

TEST_P(EveryMission, CompletesTheHighestOpenMission) {
    int k = GetParam();
    ASSERT_EQ(roadside("prefs set KilitliGorev int " + std::to_string(k)).exitCode, 0);
    Outcome run = roadside("autoplay --missions 1");
    std::string mission = "mission " + std::to_string(k);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "garage: picks " + mission + "\n")) << run.out;
    EXPECT_TRUE(has(run.out, mission + ": parked in the slot after ")) << run.out;
    EXPECT_TRUE(has(run.out, mission + " (")) << run.out;
    EXPECT_EQ(roadside("prefs get UcretTam").out, std::to_string(300 * (k + 1)) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Missions, EveryMission, ::testing::Range(0, 25));

}  // namespace
