// Pause button: the window's pause reaches the game through the marked button's wired calls,
// and only while a player could press that button.
#include "platform/ui/PauseButton.h"

#include <gtest/gtest.h>

#include "platform/ui/Widgets.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

class PauseButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.start([](Scene& s) {
            // The panel starts hidden, so paused() reads false until the button's call shows it.
            // It is added before the button because the wiring looks it up by name.
            s.addObject("PausePanel").setActive(false);
            SceneObject& pause = s.addObject("Canvas").addChild("PauseBtn");
            auto& button = pause.addComponent<Button>();
            ActionCall show;
            show.object = s.find("PausePanel");
            // With an object and no operation, the constant becomes the object's active state, so
            // a click shows the panel.
            show.arg = true;
            button.onClick.add(show);
            pause.addComponent<PauseButton>();
        });
    }

    bool paused() { return h.scene().find("PausePanel")->activeSelf(); }

    test::CoreHarness h;
};

TEST_F(PauseButtonTest, FoundByTypeItPausesThroughTheButtonsCalls) {
    // The lookup is by the interface, not by PauseButton, so the caller needs to know neither the
    // component's type nor where it sits.
    PauseTarget* target = h.scene().findObjectOfType<PauseTarget>();
    ASSERT_NE(target, nullptr);
    target->pauseGame();
    EXPECT_TRUE(paused());
}

TEST_F(PauseButtonTest, ButtonThatCannotBePressedPausesNothing) {
    // The component is still found and called here, but the pause goes through the button, which
    // refuses while it is not interactable.
    h.scene().find("Canvas/PauseBtn")->getComponent<Button>()->interactable = false;
    h.scene().find("Canvas/PauseBtn")->getComponent<PauseButton>()->pauseGame();
    EXPECT_FALSE(paused());
    // Hiding the object takes it out of the search altogether, so a caller must expect null.
    h.scene().find("Canvas/PauseBtn")->setActive(false);
    EXPECT_EQ(h.scene().findObjectOfType<PauseTarget>(), nullptr);
}

}  // namespace
}  // namespace rs
