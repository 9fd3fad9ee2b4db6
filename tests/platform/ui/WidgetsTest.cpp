// Widget tests: fill amounts saturate, and only a shown, enabled, interactable button answers.
#include "platform/ui/Widgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/MovingWidgets.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

TEST(Image, FillAmountSaturatesAtZeroAndOne) {
    struct Row {
        float set;
        float reads;
    };
    // One value beyond each end, both ends themselves and one between: -0.5 reads back as 0 and 7
    // as 1, while 0.4 comes back unchanged.
    const std::vector<Row> rows = {{-0.5f, 0}, {0, 0}, {0.4f, 0.4f}, {1, 1}, {7, 1}};
    for (const Row& row : rows) {
        Image image;
        image.setFillAmount(row.set);
        EXPECT_FLOAT_EQ(image.fillAmount(), row.reads) << "set " << row.set;
    }
}

// Each row spoils one condition and leaves the rest as they were, so a failure points at a single
// rule.
TEST(Button, ClickAnswersOnlyWhenShownEnabledAndInteractable) {
    struct Row {
        const char* name;
        std::function<void(Button&)> prepare;
        bool answers;
    };
    // The last two rows differ in what is hidden. With ParentHidden the button's own object is
    // still active in itself, and the hidden parent alone must be enough to refuse.
    const std::vector<Row> rows = {
        {"Ready", [](Button&) {}, true},
        {"NotInteractable", [](Button& b) { b.interactable = false; }, false},
        {"Disabled", [](Button& b) { b.setEnabled(false); }, false},
        {"ObjectHidden", [](Button& b) { b.object().setActive(false); }, false},
        {"ParentHidden", [](Button& b) { b.object().parent()->setActive(false); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh scene, because both the preparation and the click change it.
        test::CoreHarness h;
        Button* button = nullptr;
        h.start([&](Scene& s) {
            s.addObject("Garage");
            button = &s.addObject("Canvas").addChild("Buy").addComponent<Button>();
            ActionCall hideGarage;
            hideGarage.object = s.find("Garage");
            // A click that gets through hides the garage, so the garage shows whether the wired
            // calls really ran.
            hideGarage.arg = false;
            button->onClick.add(hideGarage);
        });
        row.prepare(*button);

        EXPECT_EQ(button->click(), row.answers);
        // The returned answer and the effect must agree: the garage stays shown exactly when the
        // click was refused.
        EXPECT_EQ(h.scene().find("Garage")->activeSelf(), !row.answers);
    }
}

// A wheel on a task panel slides across it: its widgets and its children's follow the object,
// measured from where they were laid out.
TEST(MovingWidgets, WidgetsFollowTheirObjectAcrossTheCanvas) {
    test::CoreHarness h;
    SceneObject* wheel = nullptr;
    h.start([&](Scene& s) {
        wheel = &s.addObject("Canvas").addChild("Wheel");
        // The object does not start at the origin. Its 40 is the base that later moves are
        // measured from, not an offset to add to the rectangles.
        wheel->setLocalPosition({40, 0, 0});
        wheel->addComponent<Image>().rect = {490, 210, 300, 300};
        wheel->addComponent<MovingWidgets>();
        wheel->addChild("Nut").addComponent<Button>().rect = {610, 240, 44, 44};
    });
    // A step without movement must leave the rectangle as laid out; adding the starting 40 would
    // put it at 530.
    h.step();
    EXPECT_EQ(wheel->getComponent<Image>()->rect, (Rect{490, 210, 300, 300}));

    // The move is 460 - 40 = 420 across and 80 along y, so the image goes from 490, 210 to 910,
    // 290 and the child's button from 610, 240 to 1030, 320. Sizes stay as they were.
    wheel->setLocalPosition({460, 80, 0});
    h.step();
    EXPECT_EQ(wheel->getComponent<Image>()->rect, (Rect{910, 290, 300, 300}));
    EXPECT_EQ(wheel->find("Nut")->getComponent<Button>()->rect, (Rect{1030, 320, 44, 44}));
}

}  // namespace
}  // namespace rs
