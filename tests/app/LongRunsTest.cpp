// The runs that take minutes, one CTest labelled "long": the monkey's hundred thousand frames,
// the bot's 25 missions with the follow-up, and the whole game from a first launch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/app/RoadsideRun.h"

namespace {

using rs::test::has;
using rs::test::Outcome;
namespace fs = std::filesystem;

using LongRuns = rs::test::RoadsideRun<>;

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

int count(const std::string& out, const std::string& text) {
    int n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) {
        ++n;
    }
    return n;
}

// The money the whole game's summary says the store holds, digits only.
std::string storedMoney(const std::string& out) {
    std::smatch found;
    if (!std::regex_search(out, found, std::regex("; the store holds ([0-9,]+)"))) {
        return "no summary";
    }
    return std::regex_replace(found[1].str(), std::regex(","), "");
}

// All 25 missions, the follow-up, the garage's shopping (the cheapest vehicle, paint, an
// exhaust, a plate) and one more mission with the new vehicle; the money the screens showed
// agrees with the store.
TEST_F(LongRuns, TheWholeGameFromAFirstLaunchEndsWithTheMoneyItsSummaryStates) {
    Outcome run = roadside("autoplay --missions 25");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "autoplay: the whole game, 27 missions in ")) << run.out;
    EXPECT_TRUE(has(run.out, "mission 24 (trailer) complete after ")) << run.out;
    EXPECT_EQ(count(run.out, ": takes the advert bonus: the panel shows "), 13) << run.out;
    EXPECT_TRUE(has(run.out, " for the fuel\n")) << run.out;
    EXPECT_TRUE(has(run.out, "garage: buys vehicle 1 for 10,000\n")) << run.out;
    EXPECT_TRUE(has(run.out, "garage: buys the paint for 1,000\n")) << run.out;
    EXPECT_TRUE(has(run.out, "garage: buys exhaust 1 for 1,000\n")) << run.out;
    EXPECT_TRUE(has(run.out, "garage: types the plate RS 2025\n")) << run.out;
    std::string last = run.out.substr(run.out.find("garage: picks mission 24\n"));
    EXPECT_TRUE(has(last, "mission 24: in the city with vehicle 1\n")) << last;
    EXPECT_TRUE(has(last, "mission 24 (trailer) complete after ")) << last;
    EXPECT_FALSE(has(run.out, "disagree")) << run.out;

    EXPECT_EQ(roadside("prefs get Para").out, storedMoney(run.out) + "\n");
    EXPECT_EQ(roadside("prefs get KilitliGorev").out, "24\n");
    EXPECT_EQ(roadside("prefs get Arac1").out, "1\n");
    EXPECT_EQ(roadside("prefs get SeciliArac").out, "1\n");
    EXPECT_EQ(roadside("prefs get plaka").out, "RS 2025\n");
}

// The showroom's price label is not where the bot reads prices: the purchases it counts come
// to nothing, and the run says the money disagrees with the store.
TEST_F(LongRuns, TheWholeGameExitsOneWhenTheScreensAndTheStoreDisagree) {
    fs::path content = contentCopy();
    std::string scene = rs::test::slurp(content / "garage.json");
    const std::string label = R"("AracFiyatText": "Canvas/VehicleInfo/AracFiyatText")";
    ASSERT_TRUE(has(scene, label));
    scene.replace(scene.find(label), label.size(),
                  R"("AracFiyatText": "Canvas/VehicleInfo/AracName")");
    std::ofstream(content / "garage.json") << scene;

    Outcome run = roadside("autoplay --missions 25 --content-dir '" + content.string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(has(run.out, " - purchases 0 = ")) << run.out;
    EXPECT_TRUE(has(run.out, ": they disagree\n")) << run.out;
}

}  // namespace
