// Key shortcuts: a key works an on-screen control as a finger on it would, and only when a
// finger could.
#include "platform/input/KeyShortcut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Controls.h"
#include "platform/ui/Backdrop.h"
#include "platform/ui/Widgets.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

using Entries = std::vector<std::string>;

// A pedal that answers Up and W, and a pause button that answers Escape.
class KeyShortcutTest : public testing::Test {
protected:
    KeyShortcutTest() {
        h.start([&](Scene& s) {
            s.addObject("Paused").setActive(false);
            SceneObject& canvas = s.addObject("Canvas");
            SceneObject& gas = canvas.addChild("Gas");
            gas.addComponent<Image>().rect = {1100, 500, 130, 190};
            gas.addComponent<test::Probe>(h.journal, "gas");
            gas.addComponent<KeyShortcut>().keys = {"Up", "W"};
            SceneObject& pause = canvas.addChild("Pause");
            Button& button = pause.addComponent<Button>();
            button.rect = {1180, 20, 80, 70};
            ActionCall show;
            show.object = s.find("Paused");
            show.arg = true;
            button.onClick.add(show);
            pause.addComponent<KeyShortcut>().keys = {"Escape"};
        });
        h.journal.take();
    }

    void key(const char* name, bool down) {
        h.engine.controls.key(name, down);
        h.step();
    }
    Entries pedal() { return h.journal.take({"pointerDown", "pointerUp", "pointerClick"}); }

    test::CoreHarness h;
};

TEST_F(KeyShortcutTest, KeyHoldsThePedalUntilTheLastOfItsKeysIsLetGo) {
    key("Up", true);
    EXPECT_EQ(pedal(), Entries{"gas.pointerDown"});
    key("W", true);
    key("Up", false);
    h.steps(10);
    EXPECT_EQ(pedal(), Entries{});
    EXPECT_TRUE(h.engine.controls.pressed(*h.scene().find("Canvas/Gas")));
    key("W", false);
    EXPECT_EQ(pedal(), (Entries{"gas.pointerUp", "gas.pointerClick"}));
    // A key makes no touch: the camera and the colour picker count fingers.
    EXPECT_EQ(h.engine.controls.touchCount(), 0);
}

TEST_F(KeyShortcutTest, ButtonClicksWhenItsKeyComesUp) {
    key("Escape", true);
    EXPECT_FALSE(h.scene().find("Paused")->activeSelf());
    key("Escape", false);
    EXPECT_TRUE(h.scene().find("Paused")->activeSelf());
}

TEST_F(KeyShortcutTest, ControlAFingerCannotPressIgnoresItsKey) {
    SceneObject& panel = h.scene().find("Canvas")->addChild("PausePanel");
    panel.addComponent<Backdrop>();
    key("Up", true);
    key("Up", false);
    EXPECT_EQ(pedal(), Entries{});
    panel.setActive(false);
    h.scene().find("Canvas/Gas")->setActive(false);
    key("Up", true);
    EXPECT_EQ(pedal(), Entries{});
}

TEST_F(KeyShortcutTest, PedalHiddenWhileItsKeyIsDownIsLetGo) {
    key("Up", true);
    pedal();
    h.scene().find("Canvas/Gas")->setActive(false);
    h.scene().find("Canvas/Gas")->setActive(true);
    h.step();
    EXPECT_FALSE(h.engine.controls.pressed(*h.scene().find("Canvas/Gas")));
    // Still down: it does not press again until it comes up and goes down anew.
    h.steps(5);
    EXPECT_EQ(pedal(), Entries{});
    key("Up", false);
    key("Up", true);
    EXPECT_EQ(pedal(), Entries{"gas.pointerDown"});
}

}  // namespace
}  // namespace rs
