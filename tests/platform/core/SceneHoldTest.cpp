// Scene hold tests: under a full-screen overlay the scene stands still while its overlay runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

using test::CoreHarness;
using test::Mark;
using test::Probe;
using Entries = std::vector<std::string>;

// Checks what a scene hold stops and what it lets through. The fixture registers four recording
// systems on the runtime and two on the scene, steps one frame to get the start-up over, and
// empties the journal, so a test reads just what its own frames wrote. Each test turns the hold
// on, steps some frames, turns it off and steps again, comparing the journal and the state of the
// runtime on both sides of the release.
class SceneHoldTest : public testing::Test {
protected:
    void SetUp() override {
        h.runtime().addFrameSystem(FrameStage::Input, input);
        h.runtime().addFrameSystem(FrameStage::PointerEvents, pointers);
        h.runtime().addFrameSystem(FrameStage::Update, ownUpdate);
        h.runtime().addFrameSystem(FrameStage::Render, window);
        h.start([&](Scene& s) {
            s.addObject("Car").addComponent<Probe>(h.journal, "car");
            s.addFrameSystem(FrameStage::Input, animators);
            s.addFixedStepSystem(physics);
        });
        h.step();
        h.journal.take();
    }
    void TearDown() override {
        // The marks are destroyed before h, being declared after it, so they are taken off the
        // runtime while they still exist.
        for (FrameSystem* system : {&input, &pointers, &ownUpdate, &window}) {
            h.runtime().removeFrameSystem(*system);
        }
    }

    CoreHarness h;
    Mark input{h.journal, "input"};
    Mark pointers{h.journal, "pointers"};
    Mark ownUpdate{h.journal, "ownUpdate"};
    Mark window{h.journal, "window"};
    Mark animators{h.journal, "animators"};
    Mark physics{h.journal, "physics"};
};

TEST_F(SceneHoldTest, HeldFramesRunOnlyTheOverlaysStagesAndGameTimeStandsStill) {
    int posted = 0;
    h.runtime().setTimeScale(0.5f);
    h.probe("Car").schedule(&Probe::ping, 0.05);
    h.runtime().post(h.probe("Car"), [&] { ++posted; });
    const double gameTime = h.runtime().time();
    const double wallTime = h.runtime().unscaledTime();

    h.runtime().holdScene(true);
    h.steps(30);
    Entries overlayOnly;
    for (int i = 0; i < 30; ++i) {
        // Stage and owner both count: the scene's own Input system (animators) is absent although
        // the runtime's Input system runs, and so is the runtime's Update system.
        overlayOnly.insert(overlayOnly.end(), {"input.frame", "pointers.frame", "window.frame"});
    }
    EXPECT_EQ(h.journal.take(), overlayOnly);
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(h.runtime().time(), gameTime);
    EXPECT_EQ(h.runtime().deltaTime(), 0);
    EXPECT_NEAR(h.runtime().unscaledTime() - wallTime, 0.5, 1e-9);
    EXPECT_EQ(h.runtime().timeScale(), 0.5f);

    // Released, the scene takes up where it stood: the hand-off first, and the call 0.05 s of
    // game time after it was scheduled, not counting the held frames.
    h.runtime().holdScene(false);
    h.step();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(h.journal.take({"update", "ping"}), (Entries{"car.update"}));
    // At time scale 0.5 a frame of 1/60 s adds 1/120 s of game time, so 0.05 s takes six frames:
    // one above, these four, and the one that pings.
    h.steps(4);
    EXPECT_EQ(h.journal.take({"ping"}), Entries{});
    h.step();
    EXPECT_EQ(h.journal.take({"ping"}), (Entries{"car.ping"}));
}

TEST_F(SceneHoldTest, ASceneBuiltMeanwhileStartsOnlyOnceTheHoldEnds) {
    h.runtime().addScene(1, "road",
                         std::make_unique<test::CodeScene>([](Scene& s) { s.addObject("Road"); }));
    // Without a hold this setting activates a load on the next frame, so a scene unchanged after
    // three frames is due to the hold and not to a slow build.
    h.runtime().setFramesWaitForLoads(true);
    h.runtime().holdScene(true);
    h.runtime().loadSceneAsync(1);
    h.steps(3);
    EXPECT_EQ(h.scene().buildIndex(), 0);
    EXPECT_EQ(h.journal.take({"onDestroy"}), Entries{});

    h.runtime().holdScene(false);
    h.step();
    EXPECT_EQ(h.scene().buildIndex(), 1);
    EXPECT_EQ(h.journal.take({"onDestroy"}), (Entries{"car.onDestroy"}));
}

}  // namespace
}  // namespace rs
