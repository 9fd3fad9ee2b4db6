// Play-script tests: every action on the real garage scene, in-process over a save in memory.
#include "app/PlayScript.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Game.h"
#include "platform/store/MemoryPrefBackend.h"
#include "platform/ui/Controls.h"

namespace rs {
namespace {

struct Played {
    int exitCode;
    std::string out;
    std::string err;
};

// A first launch of the game on `contentDir`, driven by `script`.
class ScriptedGame {
public:
    explicit ScriptedGame(const std::string& contentDir)
        : capture(log), game(options(contentDir), log, std::make_unique<MemoryPrefBackend>()) {
        game.runtime().setFramesWaitForLoads(true);
        std::string error;
        EXPECT_TRUE(game.start(error)) << error;
    }

    Played play(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        int code = runPlayScript(game, in, out, err).exitCode;
        return {code, out.str(), err.str()};
    }

    static GameOptions options(const std::string& contentDir) {
        GameOptions o;
        o.culture = "en-US";
        o.contentDir = contentDir;
        return o;
    }

    Log log;
    LogCapture capture;
    Game game;
};

struct ScriptRow {
    const char* name;
    std::string script;
    std::string out;
};

class GarageScript : public testing::TestWithParam<ScriptRow> {};

TEST_P(GarageScript, PrintsWhatThePlayerWouldSee) {
    ScriptedGame g(ROADSIDE_CONTENT_DIR);
    Played run = g.play(GetParam().script);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    PlayScript, GarageScript,
    testing::Values(ScriptRow{"ObservesObjectsLabelsColoursPositionsAndTheSave",
                              "frames 1\n"
                              "print Canvas/Header/ParaText\n"
                              "shown Canvas/BuyBtn\n"
                              "color Canvas/Header/MoneyBack\n"
                              "color Canvas/Header/ParaText   # a label's colour\n"
                              "color Showroom/Floor\n"
                              "where Showroom/Target\n"
                              "pref Para\n"
                              "pref SesDuzeyi\n"
                              "pref NeverWritten\n"
                              "shown Canvas/Nothing\n",
                              "Canvas/Header/ParaText: 5,000\n"
                              "Canvas/BuyBtn: hidden\n"
                              "Canvas/Header/MoneyBack: 0 0 0 0.5\n"
                              "Canvas/Header/ParaText: 1 0.92 0.3 1\n"
                              "Showroom/Floor: 1 1 1 1\n"
                              "Showroom/Target: 0 0.7 0\n"
                              "Para: 5000\n"
                              "SesDuzeyi: 0.5\n"
                              "NeverWritten: not set\n"
                              "Canvas/Nothing: no such object\n"},
                    // print shows a lock icon's fill; shown tells whether the player sees it.
                    ScriptRow{"ShownSeesALockIconThatPrintCannot",
                              "shown Canvas/MissionPanel/Missions/Mission1/Lock\n"
                              "seconds 1.5\n"
                              "click ConsentForm/NoConsent\n"
                              "click Canvas/PlayBtn\n"
                              "shown Canvas/MissionPanel/Missions/Mission1/Lock\n"
                              "print Canvas/MissionPanel/Missions/Mission1/Lock\n"
                              "shown Canvas/MissionPanel/Missions/Mission0\n",
                              "Canvas/MissionPanel/Missions/Mission1/Lock: hidden\n"
                              "Canvas/MissionPanel/Missions/Mission1/Lock: shown\n"
                              "Canvas/MissionPanel/Missions/Mission1/Lock: 1\n"
                              "Canvas/MissionPanel/Missions/Mission0: shown\n"},
                    ScriptRow{"HoldThenReleaseClicksADragDoesNot",
                              "seconds 1.5\n"
                              "click ConsentForm/NoConsent\n"
                              "hold Canvas/Sonrakibtn\n"
                              "print Canvas/VehicleInfo/AracName\n"
                              "release Canvas/Sonrakibtn\n"
                              "print Canvas/VehicleInfo/AracName\n"
                              "drag Canvas/Oncekibtn 5 0\n"
                              "hold Canvas/Oncekibtn\n"
                              "frames 2\n"
                              "drag Canvas/Oncekibtn 100 -20\n"
                              "release Canvas/Oncekibtn\n"
                              "print Canvas/VehicleInfo/AracName\n",
                              "Canvas/VehicleInfo/AracName: Light Pickup\n"
                              "Canvas/VehicleInfo/AracName: Mini Van\n"
                              "Canvas/VehicleInfo/AracName: Mini Van\n"},
                    ScriptRow{"RefusalsSayWhy",
                              "click Canvas/BuyBtn\n"
                              "click Canvas/Header/MoneyBack\n"
                              "hold Canvas/Nothing\n"
                              "release Canvas/PlayBtn\n"
                              "drag Canvas/BuyBtn 1 1\n"
                              "slider Canvas/PlayBtn 0.5\n"
                              "text Canvas/Header/ParaText 34 AB 12\n"
                              "click Canvas/Sonrakibtn   # the logo still lies over it\n"
                              "seconds 1.5\n"
                              "click ConsentForm/NoConsent\n"
                              "click Canvas/Sonrakibtn\n"
                              "click Canvas/PlayBtn\n",
                              "refused: Canvas/BuyBtn (hidden)\n"
                              "refused: Canvas/Header/MoneyBack (not a control)\n"
                              "refused: Canvas/Nothing (no such object)\n"
                              "refused: Canvas/PlayBtn (not held)\n"
                              "refused: Canvas/BuyBtn (hidden)\n"
                              "refused: Canvas/PlayBtn (not a slider)\n"
                              "refused: Canvas/Header/ParaText (not an input field)\n"
                              "refused: Canvas/Sonrakibtn (covered)\n"
                              "refused: Canvas/PlayBtn (not interactable)\n"},
                    ScriptRow{"KeysAreAcceptedAndQuitEndsTheScript",
                              "key Space down\n"
                              "frames 1\n"
                              "key Space up\n"
                              "key W down\n"
                              "quit\n"
                              "print Canvas/Header/ParaText\n",
                              ""}),
    [](const testing::TestParamInfo<ScriptRow>& row) { return std::string(row.param.name); });

struct MalformedRow {
    const char* name;
    std::string line;
};

class MalformedLine : public testing::TestWithParam<MalformedRow> {};

TEST_P(MalformedLine, StopsTheScriptWithExitTwoNamingTheLine) {
    ScriptedGame g(ROADSIDE_CONTENT_DIR);
    Played run = g.play("frames 1\n" + GetParam().line + "\nprint Canvas/Header/ParaText\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("script line 2: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(GetParam().line), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    PlayScript, MalformedLine,
    testing::Values(
        MalformedRow{"UnknownAction", "dance"}, MalformedRow{"NegativeFrames", "frames -1"},
        MalformedRow{"SecondsOutOfRange", "seconds 1e300"},
        MalformedRow{"SecondsNotANumber", "seconds nan"}, MalformedRow{"ClickWithoutPath", "click"},
        MalformedRow{"PrintOfTwoPaths", "print Canvas/A Canvas/B"},
        MalformedRow{"DragWithOneNumber", "drag Canvas/PlayBtn 1"},
        MalformedRow{"DragByInfinity", "drag Canvas/PlayBtn inf 0"},
        MalformedRow{"SliderToNotANumber", "slider Canvas/Volume nan"},
        MalformedRow{"TextWithoutPath", "text"}, MalformedRow{"UnknownKey", "key Jump down"},
        MalformedRow{"KeyNeitherDownNorUp", "key Space sideways"},
        MalformedRow{"QuitWithAnArgument", "quit now"}),
    [](const testing::TestParamInfo<MalformedRow>& row) { return std::string(row.param.name); });

// The shipped script drives mission 0 from a first launch into its slot, connects both battery
// cables and reads the fee off the finish panel and the save.
TEST(PlayScript, MissionZeroScriptEndsTheBatteryMissionAndIsPaid) {
    std::ifstream file(std::string(ROADSIDE_SCRIPTS_DIR) + "/mission0.play");
    std::stringstream script;
    script << file.rdbuf();
    ScriptedGame g(ROADSIDE_CONTENT_DIR);
    Played run = g.play(script.str());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Canvas/ParkEt: shown\n"
              "Canvas/GorevYazi: Fill vehicle battery!\n"
              "Canvas/GorevPanelKonum/Aku: no such object\n"
              "Canvas/FinishPanel: shown\n"
              "Canvas/FinishPanel/FParaText: 300\n"
              "Canvas/FinishPanel/TParatext: 5,300\n"
              "Canvas/FinishPanel/ReklamliOdulText: 600\n"
              "Para: 5300\n"
              "KilitliGorev: 1\n"
              "UcretTam: 300\n"
              "HangiOdul: 0\n");
}

TEST(PlayScript, ValueControlsTakeTheirValueAndPassItOn) {
    ScriptedGame g(ROADSIDE_FIXTURES_DIR "/controls");
    Played run = g.play(
        "click Canvas/Modify\n"
        "shown Canvas/Panel\n"
        "slider Canvas/Volume 1.25\n"
        "slider Canvas/Volume 7\n"
        "text Canvas/Plate 34 ABC 123 # all of it\n"
        "text Canvas/Copy 06 XY\n"
        "click Canvas/Modify\n"
        "shown Canvas/Panel\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Canvas/Panel: shown\n"
              "refused: Canvas/Copy (not interactable)\n"
              "Canvas/Panel: hidden\n");
    Scene& scene = *g.game.runtime().activeScene();
    EXPECT_FLOAT_EQ(scene.find("Canvas/Volume")->getComponent<Slider>()->value(), 2);
    EXPECT_FLOAT_EQ(scene.find("Canvas/Mirror")->getComponent<Slider>()->value(), 2);
    EXPECT_EQ(scene.find("Canvas/Plate")->getComponent<InputField>()->text(), "34 ABC 1");
    EXPECT_EQ(scene.find("Canvas/Copy")->getComponent<InputField>()->text(), "34 ABC 1");
}

}  // namespace
}  // namespace rs
