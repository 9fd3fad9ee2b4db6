// SDL's events reach the game through the controls layer: a mouse click and a finger tap press
// the button under them, keys are held by their names, and leaving the window asks for a pause.
#include "platform/window/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "GlContext.h"
#include "platform/ui/Widgets.h"
#include "platform/window/TextEditing.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

// Feeds made-up SDL events through the real queue and looks at what the game makes of them. A test
// pushes events, pump() drains them into the engine's controls, and a harness step then lets the
// scene react, so the three must come in that order. A click is seen by its effect: the button's
// action turns on the object "Clicked". The window and SDL's queue are shared by the whole test
// program, while the scene and input state are new for each test.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::GlContext::get().ready()) {
            GTEST_SKIP() << "no window for the input test: " << test::GlContext::get().why();
        }
        // Pumping first brings events still waiting in the system into the queue, so the flush
        // drops them too. Otherwise a late focus event could turn up in a test's own pump.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        harness.start([](Scene& s) {
            // Starts inactive, so that being active can only come from the button's action.
            s.addObject("Clicked").setActive(false);
            auto& play = s.addObject("Canvas").addChild("Play");
            auto& button = play.addComponent<Button>();
            // The top-left quarter of the canvas: the hidden window is 64 x 64 pixels.
            button.rect = {0, 0, 640, 360};
            ActionCall show;
            show.object = s.find("Clicked");
            show.arg = true;
            button.onClick.add(show);
        });
    }

    WindowRequests pump() {
        return input.pump(test::GlContext::get().window().handle(), harness.engine.controls,
                          editing);
    }

    // SDL copies the event into its queue, so the caller may change its own and push it again.
    void push(SDL_Event e) { SDL_PushEvent(&e); }

    SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    // SDL gives finger positions as fractions of the window: 0.2 of 64 pixels is about 12.8. The
    // fixed id makes the down and up events one finger.
    SDL_Event finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    bool clicked() { return harness.scene().find("Clicked")->activeSelf(); }

    test::CoreHarness harness;
    SdlInput input;
    TextEditing editing;
};

TEST_F(SdlInputTest, MouseClickPressesTheButtonUnderIt) {
    push(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    pump();
    // The step between press and release shows that holding the button down doesn't yet count as a
    // click.
    harness.step();
    EXPECT_FALSE(clicked());
    push(mouse(SDL_MOUSEBUTTONUP, 10, 10));
    pump();
    harness.step();
    EXPECT_TRUE(clicked());
}

TEST_F(SdlInputTest, ClickOutsideTheButtonPressesNothing) {
    push(mouse(SDL_MOUSEBUTTONDOWN, 50, 50));
    push(mouse(SDL_MOUSEBUTTONUP, 50, 50));
    pump();
    harness.steps(2);
    EXPECT_FALSE(clicked());
}

TEST_F(SdlInputTest, FingerTapPressesTheButtonAsATouchOfItsOwn) {
    push(finger(SDL_FINGERDOWN, 0.2f, 0.2f));
    pump();
    harness.step();
    ASSERT_EQ(harness.engine.controls.touchCount(), 1);
    // Any id from 1 up will do; SDL's own finger id, 7, isn't required.
    EXPECT_GE(harness.engine.controls.touches()[0].pointerId, 1);
    push(finger(SDL_FINGERUP, 0.2f, 0.2f));
    pump();
    harness.step();
    EXPECT_TRUE(clicked());
}

TEST_F(SdlInputTest, KeysAreHeldByTheirNamesUntilLetGo) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_w;
    push(e);
    e.key.keysym.sym = SDLK_UP;
    push(e);
    pump();
    harness.step();
    EXPECT_TRUE(harness.engine.controls.keyHeld("W"));
    EXPECT_TRUE(harness.engine.controls.keyHeld("Up"));
    // The event still carries the Up key from its last push, so only that key is let go and W
    // stays held.
    e.type = SDL_KEYUP;
    push(e);
    pump();
    harness.step();
    EXPECT_FALSE(harness.engine.controls.keyHeld("Up"));
    EXPECT_TRUE(harness.engine.controls.keyHeld("W"));
}

// Escape is a key like the others: the scene's pause and resume buttons answer to it.
TEST_F(SdlInputTest, LeavingTheWindowAsksForAPauseAndEscapeReachesTheGameAsAKey) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    EXPECT_TRUE(pump().pause);
    // Nothing new was pushed, so this shows that a pause request is reported by one pump only.
    EXPECT_FALSE(pump().pause);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    push(key);
    EXPECT_FALSE(pump().pause);
    harness.step();
    EXPECT_TRUE(harness.engine.controls.keyPressed("Escape"));
}

}  // namespace
}  // namespace rs
