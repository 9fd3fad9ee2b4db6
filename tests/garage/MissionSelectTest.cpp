// Mission select, the loading screen and the garage's quality buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GarageHarness.h"
#include "tests/support/Gate.h"

namespace rs::test {
namespace {

constexpr const char* loadPanel = "Canvas/LoadPanel";
constexpr const char* loadBar = "Canvas/LoadPanel/LoadBar";
constexpr const char* loadText = "Canvas/LoadPanel/LoadText";

// Stands in for the driving scene: its load stays in progress while the gate is shut.
class GatedDrivingScene : public SceneSource {
public:
    explicit GatedDrivingScene(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
    bool build(Scene& scene, SceneLoad& load, std::string&) override {
        // Reported before waiting, so a load held at the gate is already half done; the loading
        // label must not follow this figure.
        load.reportProgress(0.5f);
        gate_->enter();
        // The object a test looks up to tell that this build supplied the active scene.
        scene.addObject("DrivingScene");
        return true;
    }

private:
    std::shared_ptr<Gate> gate_;
};

// The garage with a driving scene behind a gate; the gate opens before the engine goes, so a
// load still in flight never holds up the end of a test.
struct GarageWithDrivingScene {
    explicit GarageWithDrivingScene(std::vector<PrefEntry> save = {}) : h(std::move(save)) {
        h.engine.runtime.addScene(1, "driving", std::make_unique<GatedDrivingScene>(gate));
        h.start();
        // Drops the sounds of start-up, so tests can compare the whole list with the one sound
        // they expect.
        h.played().clear();
    }
    ~GarageWithDrivingScene() { gate->open(); }

    // Declared before the harness, so it exists when the constructor hands it to the scene. The
    // destructor's body opens it before either member is destroyed. Ownership is shared with the
    // scene source, which waits on the same gate.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    GarageHarness h;
};

bool sameEntries(const std::vector<PrefEntry>& a, const std::vector<PrefEntry>& b) {
    // Passing both end iterators makes a difference in length count as a mismatch, so an added or
    // removed entry is noticed. Order matters too.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const PrefEntry& x, const PrefEntry& y) {
                          return x.key == y.key && x.value == y.value;
                      });
}

std::string lockPath(int mission) {
    return "Canvas/MissionPanel/Missions/Mission" + std::to_string(mission) + "/Lock";
}

std::string qualityLabel(int i) {
    return "Canvas/Header/QualityButtons/Quality" + std::to_string(i) + "/Label";
}

TEST(MissionSelect, MissionZeroFromAnEmptyStoreHandsOverAndLoadsSceneOne) {
    GarageWithDrivingScene g;
    GarageHarness& h = g.h;

    // The sound and the three saved values are there at once; only the loading screen waits for
    // the delay.
    h.manager->Levelci(0);
    EXPECT_EQ(h.played(), std::vector<std::string>{"Click"});
    EXPECT_EQ(h.prefs().getInt("FreeAktif"), 0);
    EXPECT_EQ(h.prefs().getInt("SeciliGorev"), 0);
    EXPECT_EQ(h.prefs().getInt("GidilicekSahne"), 1);

    // The two steps bracket the delay: still hidden at 0.09 s, shown by 0.11 s.
    h.step(0.09);
    EXPECT_FALSE(h.shown(loadPanel));
    h.step(0.02);
    EXPECT_TRUE(h.shown(loadPanel));
    // The sequence's first step runs with the scheduled call, its second at the end of that frame,
    // from the 40 % the scene's bar starts at.
    EXPECT_EQ(h.text(loadText), "%41");
    EXPECT_EQ(h.engine.runtime.activeScene()->buildIndex(), 0);

    g.gate->open();
    // The build finishes on the loader thread, so the number of frames isn't fixed; stepUntil
    // polls up to a bound instead of hanging.
    ASSERT_TRUE(h.stepUntil([&] { return h.engine.runtime.activeScene()->buildIndex() == 1; }));
    EXPECT_NE(h.engine.runtime.activeScene()->find("DrivingScene"), nullptr);
}

TEST(MissionSelect, MissionIsOpenExactlyUpToTheUnlockCount) {
    struct Case {
        int kilitliGorev;
        int mission;
        bool open;
    };
    // A negative count is an edited save; mission 0 stays open all the same.
    const Case cases[] = {{0, 0, true},   {0, 1, false}, {3, 3, true},  {3, 4, false},
                          {24, 24, true}, {-3, 0, true}, {-3, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("unlocked " + std::to_string(c.kilitliGorev) + ", mission " +
                     std::to_string(c.mission));
        GarageWithDrivingScene g({{"ilkkit", 1}, {"KilitliGorev", c.kilitliGorev}});
        GarageHarness& h = g.h;
        // Taken after start-up, so what start-up itself writes doesn't count as a change made by a
        // locked mission.
        std::vector<PrefEntry> before = h.prefs().entries();

        h.manager->Levelci(c.mission);
        h.step(0.11);

        if (c.open) {
            EXPECT_EQ(h.played(), std::vector<std::string>{"Click"});
            EXPECT_EQ(h.prefs().getInt("SeciliGorev"), c.mission);
            EXPECT_EQ(h.prefs().getInt("GidilicekSahne"), 1);
            EXPECT_TRUE(h.shown(loadPanel));
        } else {
            EXPECT_EQ(h.played(), std::vector<std::string>{"Locked"});
            EXPECT_TRUE(sameEntries(h.prefs().entries(), before));
            EXPECT_FALSE(h.shown(loadPanel));
        }
    }
}

TEST(MissionSelect, LockIconsOfUnlockedMissionsAreHidden) {
    struct Case {
        int kilitliGorev;
        int lastOpen;
    };
    // The second number is the last mission without an icon. A count of 500 hides all 24 icons,
    // and -3 hides none, just like 0.
    const Case cases[] = {{0, 0}, {3, 3}, {24, 24}, {500, 24}, {-3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("unlocked " + std::to_string(c.kilitliGorev));
        GarageHarness h({{"ilkkit", 1}, {"KilitliGorev", c.kilitliGorev}});
        h.start();
        for (int mission = 1; mission <= 24; ++mission) {
            EXPECT_EQ(h.shown(lockPath(mission)), mission > c.lastOpen) << "mission " << mission;
        }
    }
}

// The label counts frames, not load progress: 0.005 of bar a step, shown rounded half to even.
TEST(MissionSelect, LoadingLabelShowsTheBarAsAPercentEachStep) {
    struct Case {
        float startFill;
        std::vector<std::string> labels;
    };
    // The first label already includes one step. From 0 the bar goes 0.005, 0.010, 0.015, which is
    // 0.5, 1 and 1.5 %, shown as 0, 1 and 2. From 0.4 the first step gives 40.5 %, which rounds to
    // the even 40. From 0.995 the bar reaches full and the label stays at 100.
    const Case cases[] = {
        {0.0f, {"%0", "%1", "%2"}},
        {0.4f, {"%40", "%41"}},
        {0.995f, {"%100", "%100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bar from " + std::to_string(c.startFill));
        GarageWithDrivingScene g({{"GidilicekSahne", 1}});
        GarageHarness& h = g.h;
        // Set after start-up, replacing the 40 % that the scene file gives the bar.
        h.widget<Image>(loadBar).setFillAmount(c.startFill);

        h.manager->SahneGonder();
        EXPECT_TRUE(h.shown(loadPanel));
        for (size_t i = 0; i < c.labels.size(); ++i) {
            // SahneGonder has already run the first step of the sequence, so the first label is
            // checked without stepping a frame.
            if (i > 0) {
                h.step();
            }
            EXPECT_EQ(h.text(loadText), c.labels[i]) << "after step " << i + 1;
        }
    }
}

// An edited save sends the player to a scene the game does not have: the run ends naming it
// (the command line then exits 1), and the garage it leaves is not torn down on the way.
TEST(MissionSelect, ASavedSceneNumberNoSceneHasEndsTheRunNamingIt) {
    // Only build indices 0 and 1 are registered here, so one number lies past them and the other
    // is negative.
    for (int scene : {7, -1}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        GarageWithDrivingScene g({{"ilkkit", 1}, {"GidilicekSahne", scene}});
        GarageHarness& h = g.h;
        Scene* garage = h.engine.runtime.activeScene();

        h.manager->SahneGonder();
        h.step();

        const std::optional<std::string>& reason = h.engine.runtime.stopReason();
        // ASSERT guards the dereference below: with no stop reason the optional would be empty.
        ASSERT_TRUE(reason);
        EXPECT_EQ(*reason, "scene " + std::to_string(scene) +
                               " could not be started: no scene has build index " +
                               std::to_string(scene));
        EXPECT_EQ(h.engine.runtime.activeScene(), garage);
        EXPECT_TRUE(h.shown(loadPanel));
    }
}

TEST(MissionSelect, SceneZeroReloadsTheGarageThroughTheLoadingScreen) {
    GarageWithDrivingScene g({{"ilkkit", 1}, {"Para", 700}});
    GarageHarness& h = g.h;
    // The reloaded garage has build index 0 as well, so only the scene's address can tell the new
    // one from the old.
    Scene* garage = h.engine.runtime.activeScene();

    h.manager->SahneGeciktirGonder(0);
    EXPECT_EQ(h.prefs().getInt("GidilicekSahne"), 0);
    h.step(0.11);
    EXPECT_TRUE(h.shown(loadPanel));
    // Changed after the header was filled with 700, so "4,321" can appear only if the new scene's
    // start-up read the store again.
    h.prefs().setInt("Para", 4321);

    // From here on h.manager still points at the old garage's manager, because only start() sets
    // it; look the new one up in the active scene.
    ASSERT_TRUE(h.stepUntil([&] { return h.engine.runtime.activeScene() != garage; }));
    EXPECT_EQ(h.engine.runtime.activeScene()->buildIndex(), 0);
    EXPECT_NE(h.engine.runtime.activeScene()->findObjectOfType<GarageManager>(), nullptr);
    EXPECT_FALSE(h.shown(loadPanel));
    EXPECT_EQ(h.text("Canvas/Header/ParaText"), "4,321") << "a fresh start-up ran";
}

TEST(MissionSelect, FreeDriveAloneChangesNoScene) {
    // Mission 7 is saved beforehand so that the 0 checked below has to be written by FreeGorev.
    GarageWithDrivingScene g({{"ilkkit", 1}, {"SeciliGorev", 7}});
    GarageHarness& h = g.h;
    Scene* garage = h.engine.runtime.activeScene();

    h.manager->FreeGorev();
    // Ten times the usual delay, long enough for a scheduled scene change to show itself.
    h.run(1.0);

    EXPECT_EQ(h.prefs().getInt("FreeAktif"), 1);
    EXPECT_EQ(h.prefs().getInt("SeciliGorev"), 0);
    EXPECT_EQ(h.prefs().getInt("GidilicekSahne"), 0);
    EXPECT_FALSE(h.shown(loadPanel));
    EXPECT_EQ(h.engine.runtime.activeScene(), garage);
}

TEST(GarageQuality, ChosenLabelTakesTheHighlightAndThePlatformTheLevel) {
    struct Case {
        int label;
        int level;
    };
    // Labels and levels are numbered separately: label 1 goes with level 2, and label 2 with level
    // 5.
    const Case cases[] = {{0, 0}, {1, 2}, {2, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("label " + std::to_string(c.label));
        // Starts from a different label (0 from 1, 1 from 2, 2 from 0), so the highlight has to
        // move for the test to pass.
        GarageHarness h({{"ilkkit", 1}, {"HamgiKalite", (c.label + 1) % 3}});
        h.start();

        // The order matters: HangiSetButton saves the label, and SetQuality then highlights
        // whichever label is saved.
        h.manager->HangiSetButton(c.label);
        h.manager->SetQuality(c.level);

        EXPECT_EQ(h.engine.quality.level(), c.level);
        EXPECT_EQ(h.prefs().getInt("qualityIndexPref"), c.level);
        EXPECT_EQ(h.prefs().getInt("HamgiKalite"), c.label);
        for (int i = 0; i < 3; ++i) {
            const Color expected = i == c.label ? highlight : Color{1, 1, 1, 1};
            EXPECT_EQ(h.widget<Text>(qualityLabel(i)).color, expected) << "label " << i;
        }
    }
}

TEST(GarageQuality, SetQualityBeforeHangiSetButtonHighlightsThePreviouslySavedLabel) {
    GarageHarness h({{"ilkkit", 1}, {"HamgiKalite", 1}});
    h.start();

    // The reverse order: SetQuality finds label 1 still saved and highlights it, and saving label
    // 2 afterwards doesn't move the highlight.
    h.manager->SetQuality(5);
    h.manager->HangiSetButton(2);

    EXPECT_EQ(h.widget<Text>(qualityLabel(1)).color, highlight);
    EXPECT_EQ(h.widget<Text>(qualityLabel(2)).color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(h.engine.quality.level(), 5);
}

TEST(GarageQuality, LevelOutsideThePlatformsListIsClamped) {
    // Levels run from 0 to 5, so a saved 40 becomes 5 at start-up, and -3 passed to SetQuality
    // becomes 0.
    GarageHarness h({{"ilkkit", 1}, {"qualityIndexPref", 40}});
    h.start();
    EXPECT_EQ(h.engine.quality.level(), 5);

    h.manager->SetQuality(-3);
    EXPECT_EQ(h.engine.quality.level(), 0);
}

}  // namespace
}  // namespace rs::test
