// Owned hand-off tests: a task posted from another thread runs unless its owner went meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

using test::CoreHarness;
using test::Probe;

class HandOffTest : public testing::Test {
protected:
    void SetUp() override {
        h.start([&](Scene& s) {
            s.addObject("Adverts").addComponent<Probe>(h.journal, "adverts");
            s.addObject("Garage").addComponent<Probe>(h.journal, "garage");
        });
        // One frame gets both components started, so the hooks a test sets run in the step it
        // makes next.
        h.step();
    }

    // Posts from a real thread, as an advert network reports back.
    void postFromThread(const Component& owner, std::atomic<int>& ran) {
        std::thread reporter([&] { h.runtime().post(owner, [&] { ++ran; }); });
        // Joining here means the task is already posted when this returns, so the outcome does not
        // depend on thread timing.
        reporter.join();
    }

    CoreHarness h;
};

// The Garage task is the control: posted in the same frame by the same route, it shows that tasks
// do run and that only the removed owner's is dropped.
TEST_F(HandOffTest, TaskOfAnOwnerRemovedBeforeTheNextFrameNeverRuns) {
    std::atomic<int> ran = 0;
    std::atomic<int> kept = 0;
    // The report comes in during the frame in which the controller is removed.
    h.probe("Adverts").on(test::Hook::Update, [&](Probe& self) {
        postFromThread(self, ran);
        postFromThread(h.probe("Garage"), kept);
        // Asked for after both posts, so the owner was still there when its task was accepted.
        self.object().destroy();
    });
    h.step();
    // Both are still zero since a task posted during a frame waits for the start of the next one.
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(kept, 0);

    h.steps(3);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(kept, 1);
}

TEST_F(HandOffTest, TaskOfAnOwnerStillThereRunsOnceAtTheStartOfTheNextFrame) {
    std::atomic<int> ran = 0;
    h.probe("Garage").on(test::Hook::Update, [&](Probe& self) {
        self.note(ran == 1 ? "update.afterTask" : "update.beforeTask");
    });
    postFromThread(h.probe("Garage"), ran);
    EXPECT_EQ(ran, 0);

    h.step();
    EXPECT_EQ(ran, 1);
    // Both notes are asked for, so a task that ran later than Update would show up as beforeTask.
    EXPECT_EQ(h.journal.take({"update.afterTask", "update.beforeTask"}),
              std::vector<std::string>{"garage.update.afterTask"});
    h.step();
    EXPECT_EQ(ran, 1);
}

TEST_F(HandOffTest, SceneChangeDropsTheTasksOfTheOldScenesComponents) {
    std::atomic<int> ran = 0;
    h.runtime().addScene(1, "road",
                         std::make_unique<test::CodeScene>([](Scene& s) { s.addObject("Road"); }));
    postFromThread(h.probe("Garage"), ran);
    h.runtime().loadSceneAsync(1);
    // Makes the frame wait for the load, so a single step is enough to end up in the new scene.
    h.runtime().setFramesWaitForLoads(true);
    h.step();
    EXPECT_EQ(h.scene().buildIndex(), 1);
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace rs
