// Scene change tests: loader-thread builds, activation between frames, and the hand-off queue.
#include <gtest/gtest.h>

#include <chrono>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/CoreProbe.h"
#include "tests/support/Gate.h"

namespace rs {
namespace {

using test::CoreHarness;
using test::Gate;
using test::Hook;
using test::Probe;
using Entries = std::vector<std::string>;

// The next scene: half built, it waits at the gate, then adds its objects or fails.
class GatedScene : public SceneSource {
public:
    GatedScene(Gate& gate, test::Journal& journal, bool fails)
        : gate_(gate), journal_(journal), fails_(fails) {}

    bool build(Scene& scene, SceneLoad& load, std::string& error) override {
        scene.addObject("Road").addComponent<Probe>(journal_, "road");
        SceneObject& hidden = scene.addObject("Hidden");
        hidden.setActive(false);
        hidden.addComponent<Probe>(journal_, "hidden");
        // A source that reports itself done early must not make the load look finished.
        load.reportProgress(1.0f);
        gate_.enter();
        if (fails_) {
            error = "the road is washed out";
            return false;
        }
        return true;
    }

private:
    Gate& gate_;
    test::Journal& journal_;
    bool fails_;
};

class SceneLoadTest : public testing::Test {
protected:
    // A build still held at the gate would keep the runtime from ending.
    ~SceneLoadTest() override { gate.open(); }

    void startGarage(bool nextSceneFails) {
        h.runtime().addScene(1, "road",
                             std::make_unique<GatedScene>(gate, h.journal, nextSceneFails));
        h.start([&](Scene& s) { s.addObject("Garage").addComponent<Probe>(h.journal, "garage"); });
        h.step();
        h.journal.take();
    }

    // The build ends on the loader thread at a moment the test does not control; frames run on
    // until the runtime has taken the result, and the hooks of that frame are returned.
    std::optional<Entries> stepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 100000; ++i) {
            h.journal.take();
            h.step();
            if (done()) {
                return h.journal.take({"awake", "onEnable", "start", "update", "lateUpdate",
                                       "onDisable", "onDestroy"});
            }
            std::this_thread::yield();
        }
        return std::nullopt;
    }

    Gate gate;
    CoreHarness h;
};

TEST_F(SceneLoadTest, OldSceneRunsOnWhileTheNextIsBuiltAndEndsWhenItIsActivated) {
    startGarage(false);
    std::shared_ptr<SceneLoad> load = h.runtime().loadSceneAsync(1);
    gate.waitUntilEntered();

    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    h.steps(3);
    EXPECT_EQ(h.journal.take({"update", "awake"}),
              (Entries{"garage.update", "garage.update", "garage.update"}));
    EXPECT_EQ(h.scene().buildIndex(), 0);

    gate.open();
    std::optional<Entries> activation = stepUntil([&] { return h.scene().buildIndex() == 1; });
    ASSERT_TRUE(activation);
    EXPECT_EQ(*activation,
              (Entries{"garage.onDisable", "garage.onDestroy", "road.awake", "road.onEnable",
                       "road.start", "road.update", "road.lateUpdate"}));
    EXPECT_EQ(h.scene().name(), "road");
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(h.runtime().stopReason());
}

// A headless run: the frame after the load started is the one that activates the scene,
// however long the build takes on the loader thread.
TEST_F(SceneLoadTest, FramesThatWaitForLoadsActivateOnTheFrameAfterTheLoadStarted) {
    startGarage(false);
    h.runtime().setFramesWaitForLoads(true);
    std::shared_ptr<SceneLoad> load = h.runtime().loadSceneAsync(1);
    std::thread opener([this] {
        gate.waitUntilEntered();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.open();
    });
    h.step();
    opener.join();
    EXPECT_EQ(h.scene().buildIndex(), 1);
    EXPECT_TRUE(load->isDone());
}

// A player's window holds a scene that is built at once back for its loading frames, so the
// loading screen stays up long enough to be seen.
TEST_F(SceneLoadTest, ABuiltSceneWaitsOutTheLoadingFramesBeforeItTakesOver) {
    startGarage(false);
    h.runtime().setFramesWaitForLoads(true);
    h.runtime().setLoadingFrames(30);
    std::shared_ptr<SceneLoad> load = h.runtime().loadSceneAsync(1);
    gate.open();
    h.steps(29);
    EXPECT_EQ(h.scene().buildIndex(), 0);
    EXPECT_FALSE(load->isDone());
    h.step();
    EXPECT_EQ(h.scene().buildIndex(), 1);
    EXPECT_TRUE(load->isDone());
}

// What the garage wrote (the mission to play) reaches the save when the scene changes, not a
// second later: a crash on the way into the city keeps it.
TEST_F(SceneLoadTest, ASceneChangeHandsTheUnsavedKeysToTheSaveAtOnce) {
    startGarage(false);
    gate.open();
    h.runtime().setFramesWaitForLoads(true);
    h.engine.prefs.setInt("SeciliGorev", 7);
    h.step(0.01);
    {
        std::lock_guard lock(h.saves->mutex);
        ASSERT_TRUE(h.saves->commits.empty());
    }
    h.runtime().loadSceneAsync(1);
    h.step(0.01);
    ASSERT_EQ(h.scene().buildIndex(), 1);
    ASSERT_TRUE(h.saves->waitForCommits(1));
    std::lock_guard lock(h.saves->mutex);
    EXPECT_EQ(h.saves->stored.at("SeciliGorev"), PrefValue(7));
    // Less than a tenth of a second of frames: the idle point's second never came.
    EXPECT_LT(h.runtime().unscaledTime(), 0.1);
}

TEST_F(SceneLoadTest, ImmediateLoadIsRefusedInsideAFrame) {
    startGarage(false);
    gate.open();
    std::string error;
    bool loaded = true;
    h.probe("Garage").on(Hook::Update, [&](Probe&) { loaded = h.runtime().loadScene(1, error); });
    h.step();
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("inside a frame"), std::string::npos) << error;
    EXPECT_EQ(h.scene().buildIndex(), 0);
}

// The game's start: the garage is built while the city is checked. The garage's build waits
// until the city's has begun (it would wait for ever were the two one after the other); the
// garage starts only when the city builds too.
TEST_F(SceneLoadTest, TheFirstSceneBuildsWhileTheCheckedOneIsBuiltBesideIt) {
    for (bool cityFails : {false, true}) {
        SCOPED_TRACE(cityFails ? "the city cannot be built" : "both build");
        CoreHarness run;
        Gate cityGate;
        run.runtime().addScene(1, "road",
                               std::make_unique<GatedScene>(cityGate, run.journal, cityFails));
        run.runtime().addScene(0, "garage", std::make_unique<test::CodeScene>([&](Scene& s) {
                                   cityGate.waitUntilEntered();
                                   cityGate.open();
                                   s.addObject("Garage").addComponent<Probe>(run.journal, "garage");
                               }));
        std::string error;
        EXPECT_EQ(run.runtime().loadSceneChecking(0, 1, error), !cityFails);
        EXPECT_EQ(error, cityFails ? "the road is washed out" : "");
        EXPECT_EQ(run.journal.take({"awake", "start"}),
                  cityFails ? Entries{} : Entries{"garage.awake"});
        EXPECT_EQ(run.runtime().activeScene() != nullptr, !cityFails);
    }
}

TEST_F(SceneLoadTest, FailedBuildStopsTheRunWithTheReasonAndKeepsTheOldScene) {
    startGarage(true);
    std::shared_ptr<SceneLoad> load = h.runtime().loadSceneAsync(1);
    gate.open();

    std::optional<Entries> frame = stepUntil([&] { return h.runtime().stopReason().has_value(); });
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame, (Entries{"garage.update", "garage.lateUpdate"}));
    EXPECT_NE(h.runtime().stopReason()->find("the road is washed out"), std::string::npos);
    EXPECT_TRUE(h.capture.contains("the road is washed out"));
    EXPECT_EQ(h.scene().buildIndex(), 0);
    EXPECT_LT(load->progress(), 1.0f);
    h.step();
    EXPECT_EQ(h.journal.take({"update"}), (Entries{"garage.update"}));
}

TEST_F(SceneLoadTest, LoadOfAnUnknownSceneStopsTheRunOnTheNextFrame) {
    startGarage(false);
    h.runtime().loadSceneAsync(7);

    h.step();
    ASSERT_TRUE(h.runtime().stopReason());
    EXPECT_NE(h.runtime().stopReason()->find("no scene has build index 7"), std::string::npos);
    EXPECT_EQ(h.scene().buildIndex(), 0);
}

TEST_F(SceneLoadTest, TaskPostedFromAnotherThreadRunsOnceOnTheFrameThreadAtTheNextFrame) {
    startGarage(false);
    std::vector<std::thread::id> ranOn;
    Probe& garage = h.probe("Garage");
    std::thread poster(
        [&] { h.runtime().post(garage, [&] { ranOn.push_back(std::this_thread::get_id()); }); });
    poster.join();
    EXPECT_TRUE(ranOn.empty());

    h.runtime().post(h.probe("Garage"), [&] { h.journal.add("queue.second"); });
    h.step();
    EXPECT_EQ(ranOn, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(h.journal.take({"second", "update"}), (Entries{"queue.second", "garage.update"}));
    h.step();
    EXPECT_EQ(ranOn.size(), 1u);
}

// The scene a change ends: every object gets its removal hooks once, the last first, whatever
// those hooks do meanwhile; what they add goes too, and what they schedule never runs.
TEST(SceneTeardown, EveryObjectEndsOnceLastFirstAndWhatItsHooksAddGoesToo) {
    CoreHarness h;
    h.runtime().addScene(1, "next", std::make_unique<test::CodeScene>([](Scene&) {}));
    h.start([&](Scene& s) {
        s.addObject("A").addComponent<Probe>(h.journal, "a");
        SceneObject& b = s.addObject("B");
        b.addComponent<Probe>(h.journal, "b").on(Hook::OnDestroy, [](Probe& p) {
            p.schedule(&Probe::ping, 0);
        });
        b.addChild("C").addComponent<Probe>(h.journal, "c");
        s.addObject("D").addComponent<Probe>(h.journal, "d").on(Hook::OnDestroy, [&](Probe& p) {
            p.scene().find("A")->destroy();
            p.scene().addObject("Late").addComponent<Probe>(h.journal, "late");
        });
    });
    h.step();
    h.journal.take();

    std::string error;
    ASSERT_TRUE(h.runtime().loadScene(1, error)) << error;
    h.steps(2);
    EXPECT_EQ(h.journal.take({"onDestroy", "ping", "awake"}),
              (Entries{"d.onDestroy", "late.awake", "b.onDestroy", "c.onDestroy", "a.onDestroy",
                       "late.onDestroy"}));
    EXPECT_EQ(h.scene().name(), "next");
    EXPECT_TRUE(h.scene().roots().empty());
}

TEST_F(SceneLoadTest, TaskPostedByATaskWaitsForTheFrameAfter) {
    startGarage(false);
    h.runtime().post(h.probe("Garage"), [&] {
        h.journal.add("queue.first");
        h.runtime().post(h.probe("Garage"), [&] { h.journal.add("queue.second"); });
    });

    h.step();
    EXPECT_EQ(h.journal.take({"first", "second"}), (Entries{"queue.first"}));
    h.step();
    EXPECT_EQ(h.journal.take({"first", "second"}), (Entries{"queue.second"}));
}

}  // namespace
}  // namespace rs
