// The showroom camera's limits, zoom and orbit gestures, and the swipe menu's positions and sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GarageHarness.h"
#include "garage/MenuCamera.h"
#include "garage/swipeMenu.h"
#include "platform/ui/Controls.h"
#include "tests/support/CoreProbe.h"

namespace rs::test {
namespace {

// Drives the showroom camera and the swipe menu frame by frame and checks the values they leave
// behind. The camera tests put input into the engine's controls or set the camera's fields, step,
// and then read its goals, angle and orbit flags. The swipe menu tests build a small scene whose
// entries follow a scrollbar value, and check which entry is centred and how far the entries have
// grown or shrunk. Input takes effect on a step, so a drag needs one step to register the press
// and another for the move.
TEST(MenuCamera, PitchIsHeldBetweenItsLimitsGoalAndAngleAlike) {
    struct Case {
        float pitch;
        float held;
    };
    for (const Case& c : {Case{100, 80}, Case{-30, -20}}) {
        SCOPED_TRACE(c.pitch);
        GarageHarness h;
        h.start();
        MenuCamera& camera = *h.manager->menuCamera;
        // Both the goal and the current angle start outside the range, so one step has to limit
        // both: 100 comes back as 80, and -30 as -20.
        camera.velY = c.pitch;
        camera.y = c.pitch;
        h.step();
        EXPECT_EQ(camera.velY, c.held);
        EXPECT_EQ(camera.y, c.held);
    }
}

TEST(MenuCamera, AWheelStepMovesTheGoalThisFrameAndItIsLimitedTheNext) {
    GarageHarness h;
    h.start();
    MenuCamera& camera = *h.manager->menuCamera;
    EXPECT_EQ(camera.newDistance, 6);
    h.engine.controls.scroll(1);
    h.step();
    // One notch takes 8 off the goal, 6 - 8 = -2, and that frame leaves it below the minimum. The
    // next frame raises it to 0.5, so code that reads the goal in between can see a value out of
    // range.
    EXPECT_EQ(camera.newDistance, -2);
    h.step();
    EXPECT_EQ(camera.newDistance, 0.5f);
}

TEST(MenuCamera, OneFingerTurnsItWhileUnlockedTwoNever) {
    GarageHarness h;
    h.start();
    MenuCamera& camera = *h.manager->menuCamera;
    auto& controls = h.engine.controls;
    controls.pointerDown(1, 640, 400);
    h.step();
    EXPECT_TRUE(camera.orbit);
    float yaw = camera.velX;
    controls.pointerMove(1, 650, 400);
    h.step();
    // Ten pixels of drag turn the yaw goal by 10 * 120 * 0.02 = 24.
    EXPECT_FLOAT_EQ(camera.velX, yaw + 10 * 120 * 0.02f);

    // False locks the camera and true unlocks it. The finger stays down throughout, so the lock
    // has to act on a drag already under way.
    camera.Kilit(false);
    yaw = camera.velX;
    controls.pointerMove(1, 660, 400);
    h.step();
    EXPECT_EQ(camera.velX, yaw) << "locked: a drag does not turn it";

    camera.Kilit(true);
    // The second finger ends the orbit although the first is still down, and the first one's 40
    // pixel move then turns nothing.
    controls.pointerDown(2, 300, 400);
    h.step();
    EXPECT_FALSE(camera.orbit);
    yaw = camera.velX;
    controls.pointerMove(1, 700, 400);
    h.step();
    EXPECT_EQ(camera.velX, yaw);
}

TEST(MenuCamera, InMouseModeTheLockHasNoSay) {
    GarageHarness h;
    h.start();
    MenuCamera& camera = *h.manager->menuCamera;
    camera.allowTouchOrbit = false;
    camera.Kilit(false);
    auto& controls = h.engine.controls;
    // The pointer is placed before the button goes down, so the later move is exactly 10 pixels.
    controls.pointerMove(0, 640, 400);
    controls.secondaryButton(true);
    h.step();
    float yaw = camera.velX;
    controls.pointerMove(0, 650, 400);
    h.step();
    EXPECT_TRUE(camera.orbit);
    EXPECT_FLOAT_EQ(camera.velX, yaw + 10 * 120 * 0.02f);
}

TEST(MenuCamera, OverAPanelADragNeverTurnsIt) {
    GarageHarness h;
    h.start();
    h.openModify("Boya");
    MenuCamera& camera = *h.manager->menuCamera;
    const std::string field = "Canvas/ModifyUI/Paneller/BoyaPanel/ColorField";
    ASSERT_TRUE(h.engine.controls.hold(field).answered());
    h.step();
    // Holding the field blocks orbiting from the next step until the step after the release.
    EXPECT_FALSE(camera.canOrbit);
    float yaw = camera.velX;
    ASSERT_TRUE(h.engine.controls.drag(field, 30, 0).answered());
    h.step();
    EXPECT_EQ(camera.velX, yaw);
    h.engine.controls.release(field);
    h.step();
    EXPECT_TRUE(camera.canOrbit);
}

// A menu of `count` entries E0, E1 … under "Menu", scrolled by the bar "Bar".
class Menu {
public:
    explicit Menu(int count) {
        // The entries are added while the scene is being built, so they exist before the first
        // frame.
        h.start([count](Scene& scene) {
            SceneObject& bar = scene.addObject("Bar");
            bar.addComponent<Scrollbar>();
            SceneObject& menu = scene.addObject("Menu");
            menu.addComponent<swipeMenu>().scrollbar = &bar;
            for (int i = 0; i < count; ++i) {
                menu.addChild("E" + std::to_string(i));
            }
        });
    }
    swipeMenu& menu() { return *h.scene().find("Menu")->getComponent<swipeMenu>(); }
    Scrollbar& bar() { return *h.scene().find("Bar")->getComponent<Scrollbar>(); }
    Vec3 scale(int i) {
        return h.scene().find("Menu/E" + std::to_string(i))->transform().localScale;
    }

    CoreHarness h;
};

TEST(SwipeMenu, FiveEntriesSpreadOverTheBarAndTheCentredOneGrows) {
    Menu m(5);
    m.bar().setValue(0.5f);
    m.h.step();

    // Positions run from 0 to 1 in steps of 1 / (count - 1), here 1 / 4 = 0.25.
    EXPECT_EQ(m.menu().pos, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(m.menu().Sayac, 2);
    // A frame covers a tenth of the way from size 1: the centred entry heads for 2 (1.1), other
    // even ones for 1.5 (1.05), and odd ones for -0.5 by 0.5 (0.85 by 0.95). Depth drops to 0 at
    // once.
    EXPECT_EQ(m.scale(2), (Vec3{1.1f, 1.1f, 0}));
    EXPECT_EQ(m.scale(0), (Vec3{1.05f, 1.05f, 0}));
    EXPECT_EQ(m.scale(3), (Vec3{0.85f, 0.95f, 0}));
    m.h.steps(200);
    EXPECT_NEAR(m.scale(2).x, 2, 1e-4);
    EXPECT_NEAR(m.scale(4).y, 1.5f, 1e-4);
    EXPECT_NEAR(m.scale(1).x, -0.5f, 1e-4);
    EXPECT_NEAR(m.scale(1).y, 0.5f, 1e-4);
}

TEST(SwipeMenu, AScrollValueHalfwayBetweenTwoEntriesMatchesNeither) {
    Menu m(5);
    // Entries 0 and 1 sit at 0 and 0.25, so 0.125 is the exact border between them.
    m.bar().setValue(0.125f);
    m.h.step();

    EXPECT_EQ(m.menu().Sayac, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m.scale(i), (Vec3{1, 1, 1})) << i;
    }
}

TEST(SwipeMenu, FocusWaitsForTheFirstFrameThenScrollsToTheEntry) {
    Menu m(5);
    m.menu().ModiFocus(4);
    EXPECT_EQ(m.bar().value(), 0);

    m.h.step();
    // The step has already resized the entries, so the expected sizes start from these values and
    // not from 1.
    Vec3 four = m.scale(4), one = m.scale(1);
    m.menu().ModiFocus(4);
    EXPECT_EQ(m.bar().value(), 1);
    // A tenth of the way: the focused entry toward 2, every other toward 1.5, odd ones too.
    EXPECT_FLOAT_EQ(m.scale(4).x, four.x + (2 - four.x) * 0.1f);
    EXPECT_FLOAT_EQ(m.scale(1).x, one.x + (1.5f - one.x) * 0.1f);
    // Five entries end at index 4, so index 5 leaves the bar where it was.
    m.menu().ModiFocus(5);
    EXPECT_EQ(m.bar().value(), 1);
}

TEST(SwipeMenu, AMenuOfOneEntryDoesNothing) {
    Menu m(1);
    m.bar().setValue(0.5f);
    m.h.steps(3);
    m.menu().ModiFocus(0);

    // With one entry, a spacing of 1 / (count - 1) would divide by zero; the positions stay empty
    // and the size is untouched.
    EXPECT_TRUE(m.menu().pos.empty());
    EXPECT_EQ(m.scale(0), (Vec3{1, 1, 1}));
}

}  // namespace
}  // namespace rs::test
