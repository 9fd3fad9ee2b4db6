// Pointer presses on widgets: a release over the pressed button clicks it; a panel on top, a
// release elsewhere or a button that cannot be clicked swallows the press.
#include "platform/window/WidgetPointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../CoreProbe.h"
#include "platform/ui/Widgets.h"

namespace rs {
namespace {

// Pointer events are sent at points of a small canvas built in code, and a click is seen by its
// effect: the button's onClick activates the object Clicked. Building the scene anew brings
// Clicked back inactive, so build has to run before each tap or an earlier click would still show.
// Every tap also gets a WidgetPointer of its own, which keeps a press from carrying over into the
// next case. The last test instead keeps one pointer through several events and reads its look.
struct Tap {
    float downX, downY, upX, upY;
};

class WidgetPointerTest : public ::testing::Test {
protected:
    // A garage-like canvas: a button with a label child, and a panel that may cover it.
    void build(bool panelShown, bool interactable) {
        harness.start([&](Scene& s) {
            // Made before the button, because the call wired to onClick below looks it up by name
            // while the scene is still being built.
            s.addObject("Clicked").setActive(false);
            SceneObject& canvas = s.addObject("Canvas");
            SceneObject& play = canvas.addChild("Play");
            auto& button = play.addComponent<Button>();
            button.rect = {100, 100, 200, 80};
            button.interactable = interactable;
            ActionCall show;
            show.object = s.find("Clicked");
            show.arg = true;
            button.onClick.add(show);
            play.addComponent<Image>().rect = button.rect;
            // Lies wholly inside the button's rectangle, so a press at 200, 140 meets the label
            // first and has to reach the button on its parent.
            play.addChild("Label").addComponent<Text>().rect = {120, 110, 160, 60};
            // Added after Play so that it lies on top, and large enough to cover the whole button.
            SceneObject& panel = canvas.addChild("Panel");
            panel.addComponent<Image>().rect = {0, 0, 640, 360};
            panel.setActive(panelShown);
        });
    }

    bool tap(const Tap& t) {
        WidgetPointer pointer(harness.runtime());
        pointer.pointerDown(0, t.downX, t.downY);
        pointer.pointerMove(0, t.upX, t.upY, true);
        pointer.pointerUp(0, t.upX, t.upY);
        return harness.scene().find("Clicked")->activeSelf();
    }

    test::CoreHarness harness;
};

TEST_F(WidgetPointerTest, ReleaseOverThePressedButtonClicksIt) {
    struct Row {
        const char* name;
        Tap tap;
        bool clicks;
    };
    // The button spans 100 to 300 across and 100 to 180 down. The first row moves between two far
    // corners and still clicks, since both ends are inside; the last starts 10 units to the left
    // and must not click, though it ends on the button.
    const std::vector<Row> rows = {
        {"OnTheButton", {110, 170, 290, 105}, true},
        {"OnItsLabel", {200, 140, 200, 140}, true},
        {"ReleasedOffIt", {200, 140, 600, 140}, false},
        {"PressedBesideIt", {90, 140, 200, 140}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        build(false, true);
        EXPECT_EQ(tap(row.tap), row.clicks);
    }
}

TEST_F(WidgetPointerTest, PanelOnTopAndUnclickableButtonsSwallowThePress) {
    // One cause at a time: first a clickable button under the panel, then no panel but a button
    // that is not interactable.
    build(true, true);
    EXPECT_FALSE(tap({200, 140, 200, 140}));
    build(false, false);
    EXPECT_FALSE(tap({200, 140, 200, 140}));
}

TEST_F(WidgetPointerTest, HeldButtonIsShownPressedAndTheMouseOneHovered) {
    build(false, true);
    WidgetPointer pointer(harness.runtime());
    Button* play = harness.scene().find("Canvas/Play")->getComponent<Button>();
    // The false says that the pointer is not held down, so this is a hover and not a press.
    pointer.pointerMove(0, 150, 150, false);
    EXPECT_EQ(pointer.look().hovered, play);
    EXPECT_EQ(pointer.look().pressed, nullptr);
    pointer.pointerDown(1, 150, 150);
    EXPECT_EQ(pointer.look().pressed, play);
    // Released away from the button, which must still end its pressed look.
    pointer.pointerUp(1, 500, 300);
    EXPECT_EQ(pointer.look().pressed, nullptr);
}

}  // namespace
}  // namespace rs
