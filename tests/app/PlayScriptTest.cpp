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

// What one run of a script leaves behind. Both streams are kept as whole strings, so a test can
// compare the complete output and an unexpected extra line fails it as surely as a missing one.
struct Played {
    int exitCode;
    std::string out;
    std::string err;
};

// A first launch of the game on `contentDir`, driven by `script`.
class ScriptedGame {
public:
    // The frames are told to wait for loads before the game starts, so the first scene loads under
    // that setting too. A failed start is reported with EXPECT because ASSERT returns from its
    // function, which a constructor does not allow.
    explicit ScriptedGame(const std::string& contentDir)
        : capture(log), game(options(contentDir), log, std::make_unique<MemoryPrefBackend>()) {
        game.runtime().setFramesWaitForLoads(true);
        std::string error;
        EXPECT_TRUE(game.start(error)) << error;
    }

    // Runs the script on the game as the previous call left it, so a test can play a stretch,
    // check the game directly and then play on. The streams are new for each call: the second
    // result holds no output of the first.
    Played play(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        int code = runPlayScript(game, in, out, err).exitCode;
        return {code, out.str(), err.str()};
    }

    // Static because the constructor calls it while initialising game, the last member. The
    // culture is fixed so that money prints as "5,000" whatever the locale of the machine running
    // the test.
    static GameOptions options(const std::string& contentDir) {
        GameOptions o;
        o.culture = "en-US";
        o.contentDir = contentDir;
        return o;
    }

    // The order of these three members matters: capture and game are both built from log, so log
    // comes first and is destroyed last. With capture ahead of game, it is already in place while
    // the game is constructed.
    Log log;
    LogCapture capture;
    Game game;
};

// One script and the exact output it must give. The name becomes the last part of the test's name,
// so it has to be unique within the suite and made of characters GoogleTest accepts there, with no
// spaces.
struct ScriptRow {
    const char* name;
    std::string script;
    std::string out;
};

// Empty on purpose: the test body builds its own ScriptedGame, so each row begins from a first
// launch and no row sees another's purchases, consent or chosen vehicle.
class GarageScript : public testing::TestWithParam<ScriptRow> {};

TEST_P(GarageScript, PrintsWhatThePlayerWouldSee) {
    ScriptedGame g(ROADSIDE_CONTENT_DIR);
    Played run = g.play(GetParam().script);
    // A refused action is not a failed script. The RefusalsSayWhy row collects nine refusals on
    // the output and still has to end with 0.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().out);
}

// Rows that press garage buttons first wait 1.5 seconds for the logo to go and then answer the
// consent form, which would otherwise cover them. A successful action prints nothing, so silence
// in the expected output means it was accepted. In RefusalsSayWhy the last click is refused
// because the click before it moved the carousel to a vehicle that is not owned. In the last row
// the print after quit must leave no output.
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

// One line the script parser has to reject. The same text is looked for in the error message, so
// it must be written just as the message quotes it.
struct MalformedRow {
    const char* name;
    std::string line;
};

class MalformedLine : public testing::TestWithParam<MalformedRow> {};

TEST_P(MalformedLine, StopsTheScriptWithExitTwoNamingTheLine) {
    ScriptedGame g(ROADSIDE_CONTENT_DIR);
    Played run = g.play("frames 1\n" + GetParam().line + "\nprint Canvas/Header/ParaText\n");
    EXPECT_EQ(run.exitCode, 2);
    // Malformed lines are reported on the error stream alone, unlike refusals, which go to the
    // output and let the script continue.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("script line 2: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(GetParam().line), std::string::npos) << run.err;
}

// The rows cover an unknown action, missing or surplus arguments, a bad key name or direction, and
// numbers that parse but cannot be used: -1 frames, 1e300 seconds, and nan or inf, which ordinary
// range comparisons can let through.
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
    // If the file cannot be opened the script is simply empty. Nothing checks for that here, but
    // the output comparison below then fails.
    std::ifstream file(std::string(ROADSIDE_SCRIPTS_DIR) + "/mission0.play");
    std::stringstream script;
    script << file.rdbuf();
    ScriptedGame g(ROADSIDE_CONTENT_DIR);
    Played run = g.play(script.str());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The sums follow from a first launch with 5,000: the fee of 300 makes 5,300, and the advert
    // offer shows twice the fee, 600. The battery panel must be gone from the scene, "no such
    // object", and not merely hidden.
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

// Runs on a small fixture scene instead of the game's own content. Modify is clicked at both ends
// of the script, and the panel it shows the first time is hidden again by the second click.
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
    // The values are read from the components themselves. The slider was last sent to 7 and must
    // stand at 2, so the request was limited and not refused. The script does not touch Mirror,
    // which must have followed Volume to the same value.
    Scene& scene = *g.game.runtime().activeScene();
    EXPECT_FLOAT_EQ(scene.find("Canvas/Volume")->getComponent<Slider>()->value(), 2);
    EXPECT_FLOAT_EQ(scene.find("Canvas/Mirror")->getComponent<Slider>()->value(), 2);
    // The plate keeps the first eight characters of what was typed. Copy refused its own text as
    // not interactable, yet must hold the plate's shortened text, so a control closed to the
    // player can still be filled by another.
    EXPECT_EQ(scene.find("Canvas/Plate")->getComponent<InputField>()->text(), "34 ABC 1");
    EXPECT_EQ(scene.find("Canvas/Copy")->getComponent<InputField>()->text(), "34 ABC 1");
}

// A first launch past the logo and the consent form, into mission 0's city.
const std::string intoTheCity =
    "seconds 1.5\n"
    "click ConsentForm/NoConsent\n"
    "click Canvas/PlayBtn\n"
    "click Canvas/MissionPanel/Missions/Mission0\n"
    "seconds 2\n";

// The number after the last occurrence of the prefix, or -1 if there is none. Reading stops at the
// first character that cannot belong to a number, so a grouped "5,300" would come back as 5, and
// text with no leading number makes std::stod throw.
double lastNumber(const std::string& out, const std::string& prefix) {
    const size_t at = out.rfind(prefix);
    return at == std::string::npos ? -1 : std::stod(out.substr(at + prefix.size()));
}

// The keyboard's throttle is the Gas pedal's: ten seconds of it drain 600 frames' fuel, give or
// take the frame the key takes to reach the pedal.
TEST(PlayScript, KeyboardThrottleDrainsTheFuelAsThePedalDoes) {
    ScriptedGame g(ROADSIDE_CONTENT_DIR);
    // The gauge is printed before and after the drive, so the fuel used is a difference and what
    // the first two seconds in the city cost does not count.
    Played run = g.play(intoTheCity +
                        "print Canvas/Benzin/BenzinCircle\n"
                        "key Up down\n"
                        "seconds 10\n"
                        "key Up up\n"
                        "frames 2\n"
                        "speed Arac0\n"
                        "print Canvas/Benzin/BenzinCircle\n");
    // Stops here on failure, since the parsing below relies on both gauge lines being in the
    // output.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string gauge = "Canvas/Benzin/BenzinCircle: ";
    const double before = std::stod(run.out.substr(run.out.find(gauge) + gauge.size()));
    // 600 frames at 0.000008 make 0.0048. The tolerance is just over one frame's fuel, so 599 or
    // 601 frames pass and a difference of two frames, 0.000016, fails.
    EXPECT_NEAR(before - lastNumber(run.out, gauge), 600 * 0.000008, 0.000009) << run.out;
    // Shows that the key really drove the vehicle and did not just burn fuel. A missing speed line
    // reads as -1 and fails as well.
    EXPECT_GT(lastNumber(run.out, "Arac0: "), 40) << run.out;
}

// Escape presses the pause button, then the paused screen's resume; the backdrop under the pause
// panel keeps the pedals from a finger meanwhile.
TEST(PlayScript, EscapeOpensAndClosesThePauseWhoseBackdropCoversTheControls) {
    ScriptedGame g(ROADSIDE_CONTENT_DIR);
    // The key stays down for a frame before it is released, and two more frames pass before
    // anything is checked. The same lines serve to open the pause and to close it.
    const std::string escape = "key Escape down\nframes 1\nkey Escape up\nframes 2\n";
    Played run = g.play(intoTheCity + escape +
                        "shown Canvas/PausePanel\n"
                        "hold Canvas/SurusPanel/Gaz\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Canvas/PausePanel: shown\n"
              "refused: Canvas/SurusPanel/Gaz (covered)\n");
    // Time stands still while paused, yet frames still run: the second Escape below has to work at
    // a time scale of 0.
    EXPECT_EQ(g.game.runtime().timeScale(), 0);
    // The accepted hold prints nothing, so the one line of output also proves that the pedal can
    // be reached again.
    run = g.play(escape + "shown Canvas/PausePanel\nhold Canvas/SurusPanel/Gaz\n");
    EXPECT_EQ(run.out, "Canvas/PausePanel: hidden\n");
    EXPECT_EQ(g.game.runtime().timeScale(), 1);
}

// The mission list covers the carousel behind it: neither a script's tap nor a finger there
// changes the vehicle, and with the list closed the same finger does.
TEST(PlayScript, TheMissionListTakesThePressesAimedAtTheCarouselBehindIt) {
    ScriptedGame g(ROADSIDE_CONTENT_DIR);
    Played run = g.play(
        "seconds 1.5\n"
        "click ConsentForm/NoConsent\n"
        "click Canvas/PlayBtn\n"
        "click Canvas/Sonrakibtn\n"
        "pref SeciliArac\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "refused: Canvas/Sonrakibtn (covered)\nSeciliArac: 0\n");
    // Presses a point on the screen instead of naming a control, so what lies on top there decides
    // who gets the press. The frames afterwards let the press take effect before the save is read.
    auto fingerOnTheCarousel = [&] {
        g.game.controls().pointerDown(1, 1200, 370);
        g.game.controls().pointerUp(1, 1200, 370);
        for (int i = 0; i < 3; ++i) {
            g.game.runtime().step(1.0 / 60.0);
        }
    };
    fingerOnTheCarousel();
    EXPECT_EQ(g.game.prefs().getInt("SeciliArac"), 0);
    g.play("click Canvas/MissionPanel/CloseBtn\n");
    // The same point now changes the vehicle, which proves that the earlier press failed because
    // of the list and not because it missed the button. It also fails if the click on CloseBtn was
    // refused, as that result is not checked.
    fingerOnTheCarousel();
    EXPECT_EQ(g.game.prefs().getInt("SeciliArac"), 1);
}

}  // namespace
}  // namespace rs
