// The monkey as a tester runs it: a broken invariant says where, with what led up to it, and
// plays again to the same frame. Its long run is in LongRunsTest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/RoadsideRun.h"

namespace {

using rs::test::has;
using rs::test::Outcome;
namespace fs = std::filesystem;

using MonkeyTest = rs::test::RoadsideRun<>;

int linesStarting(const std::string& out, const std::string& start) {
    std::istringstream lines(out);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        count += line.rfind(start, 0) == 0 ? 1 : 0;
    }
    return count;
}

// A scene file whose mission list names mission 0 twice: mission 0 then shows two mission
// objects, which the monkey finds as soon as it has picked the mission and the city has started.
TEST_F(MonkeyTest, ABrokenInvariantNamesTheFrameTheSeedAndTheLastTwentyActions) {
    fs::path content = contentCopy();
    std::string scene = rs::test::slurp(content / "driving.json");
    const std::string missions = R"("Gorevler": {"each": "Gorevler/Gorev{i}", "count": 25})";
    ASSERT_TRUE(has(scene, missions));
    std::string twice = R"("Gorevler": ["Gorevler/Gorev0", "Gorevler/Gorev0")";
    for (int i = 2; i < 25; ++i) {
        twice += ", \"Gorevler/Gorev" + std::to_string(i) + "\"";
    }
    scene.replace(scene.find(missions), missions.size(), twice + "]");
    std::ofstream(content / "driving.json") << scene;
    const std::string args =
        "autoplay --monkey --frames 100000 --seed 7 --content-dir '" + content.string() + "'";

    Outcome run = roadside(args);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "(seed 7): 2 mission objects shown in mission mode\n")) << run.out;
    EXPECT_TRUE(has(run.out, "monkey: the last 20 actions:\n")) << run.out;
    EXPECT_EQ(linesStarting(run.out, "  frame "), 20) << run.out;
    std::string frame = run.out.substr(run.out.find("monkey: frame ") + 14);
    frame = frame.substr(0, frame.find(' '));
    EXPECT_TRUE(has(run.out, "play it again with: roadside autoplay --monkey --frames " + frame +
                                 " --seed 7\n"))
        << run.out;

    fs::remove_all(data_);
    Outcome again = roadside("autoplay --monkey --frames " + frame + " --seed 7 --content-dir '" +
                             content.string() + "'");
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.out, run.out);
}

// The monkey's first find: the mission list stayed open while the carousel moved, so a vehicle
// for sale could be on show when a mission or free drive was picked. The list now stands on a
// backdrop that covers the carousel, its buttons and its keys, and with a vehicle for sale on show
// Play is not interactable: through the controls, only an owned vehicle leaves the garage.
TEST_F(MonkeyTest, AVehicleForSaleBrowsedToUnderTheOpenMissionListDrivesNowhere) {
    Outcome run = roadside("play --headless --script -", R"(seconds 1.5
click ConsentForm/Consent
click Canvas/PlayBtn
click Canvas/Sonrakibtn
key Right down
frames 1
key Right up
frames 1
pref SeciliArac
click Canvas/MissionPanel/CloseBtn
seconds 0.5
click Canvas/Sonrakibtn
seconds 0.5
pref SeciliArac
click Canvas/PlayBtn
shown Canvas/MissionPanel
click Canvas/Oncekibtn
seconds 0.5
click Canvas/PlayBtn
click Canvas/MissionPanel/Missions/Mission0
seconds 1
pref GidilicekSahne
shown Arac0
)");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "refused: Canvas/Sonrakibtn (covered)\n"
              "SeciliArac: 0\n"
              "SeciliArac: 1\n"
              "refused: Canvas/PlayBtn (not interactable)\n"
              "Canvas/MissionPanel: hidden\n"
              "GidilicekSahne: 1\n"
              "Arac0: shown\n");
}

// An edited save of a player who has started before can break an invariant before the monkey
// has done anything.
TEST_F(MonkeyTest, AStoreOutsideTheInvariantsFailsInTheFirstFrame) {
    struct Case {
        const char* key;
        int value;
        const char* said;
    };
    const Case cases[] = {
        {"Para", -5, "\"Para\" is -5, below 0"},
        {"KilitliGorev", 25, "\"KilitliGorev\" is 25, outside 0 to 24"},
        {"KilitliGorev", -1, "\"KilitliGorev\" is -1, outside 0 to 24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        fs::remove_all(data_);
        ASSERT_EQ(roadside("prefs set ilkkit int 1").exitCode, 0);
        ASSERT_EQ(roadside(std::string("prefs set ") + c.key + " int " + std::to_string(c.value))
                      .exitCode,
                  0);
        Outcome run = roadside("autoplay --monkey --frames 50 --seed 3");
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_TRUE(has(run.out, std::string("monkey: frame 1 (seed 3): ") + c.said + "\n"))
            << run.out;
    }
}

}  // namespace
