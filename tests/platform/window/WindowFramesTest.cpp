// The window's own loop on a clock the test drives: the time step a stall gives, and what the
// pause, fullscreen and quit requests do.
#include "platform/window/WindowFrames.h"

#include <gtest/gtest.h>

#include "platform/ui/PauseButton.h"
#include "platform/ui/Widgets.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

class WindowFramesTest : public ::testing::Test {
protected:
    WindowFramesTest() {
        h.start([](Scene& s) {
            s.addObject("Paused").setActive(false);
            SceneObject& pause = s.addObject("PauseBtn");
            Button& button = pause.addComponent<Button>();
            ActionCall show;
            show.object = s.find("Paused");
            show.arg = true;
            button.onClick.add(show);
            pause.addComponent<PauseButton>();
        });
    }
    bool paused() { return h.scene().find("Paused")->activeSelf(); }

    test::CoreHarness h;
    double clock = 10;
    int toggles = 0;
    WindowFrames frames{h.runtime(), [this] { return clock; }, [this] { ++toggles; }};
};

TEST_F(WindowFramesTest, EachStepIsTheTimeSinceTheLastAndAStallCountsAsATenth) {
    const double start = h.runtime().unscaledTime();
    struct Frame {
        double clock;
        // The game's unscaled clock after the step, from the start.
        double played;
    };
    // A frame of 1/50 s, a stall of 5 s, a clock that went back, then 3/100 s.
    for (const Frame& f :
         {Frame{10.02, 0.02}, Frame{15.02, 0.12}, Frame{15.0, 0.12}, Frame{15.03, 0.15}}) {
        clock = f.clock;
        frames.step();
        EXPECT_NEAR(h.runtime().unscaledTime() - start, f.played, 1e-9) << "at " << f.clock;
    }
}

TEST_F(WindowFramesTest, PauseGoesThroughThePauseButtonAndFullscreenToTheWindow) {
    EXPECT_TRUE(frames.takeRequests({.toggleFullscreen = true}));
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(paused());

    // Under a full-screen advert no button of the scene can be pressed.
    h.runtime().holdScene(true);
    EXPECT_TRUE(frames.takeRequests({.pause = true}));
    EXPECT_FALSE(paused());
    h.runtime().holdScene(false);
    EXPECT_TRUE(frames.takeRequests({.pause = true}));
    EXPECT_TRUE(paused());
}

TEST_F(WindowFramesTest, QuitDoesNothingElseOfItsFrame) {
    const double start = h.runtime().unscaledTime();
    EXPECT_FALSE(frames.takeRequests({.quit = true, .pause = true, .toggleFullscreen = true}));
    EXPECT_EQ(toggles, 0);
    EXPECT_FALSE(paused());
    EXPECT_EQ(h.runtime().unscaledTime(), start);
}

}  // namespace
}  // namespace rs
