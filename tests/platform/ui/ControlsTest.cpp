// Value control tests: each control hands its wired calls its own value, and only when it moves.
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Events.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

// Records what the controls handed it.
class Settings : public Component {
public:
    // These names are what the tests wire by: call() looks each operation up under the name given
    // here.
    static void describe(Describe<Settings>& d) {
        d.op("Level", &Settings::Level).op("Named", &Settings::Named).op("Count", &Settings::Count);
    }
    // The first four characters are enough to compare: 0.5 prints as 0.500000 and is kept as 0.50.
    // A very large value keeps only its leading digits.
    void Level(float v) { seen.push_back("level " + std::to_string(v).substr(0, 4)); }
    void Named(const std::string& v) { seen.push_back("named " + v); }
    void Count(int v) { seen.push_back("count " + std::to_string(v)); }
    std::vector<std::string> seen;
};

// The scene starts without a control. Each test adds its own under `canvas` and wires it to
// `settings`, so a list starts empty and holds that test's calls alone.
class ControlsTest : public testing::Test {
protected:
    ControlsTest() {
        // The type is registered before any wiring, because call() finds its operations through
        // this name.
        h.engine.registry.add<Settings>("Settings");
        h.start([&](Scene& s) {
            settings = &s.addObject("Settings").addComponent<Settings>();
            s.addObject("Panel");
            canvas = &s.addObject("Canvas");
        });
    }
    // With the default empty argument the operation receives the control's own value. A given
    // argument is a constant that is passed in its place, as call("Count", 7) shows below.
    ActionCall call(const char* op, OpArg arg = {}) {
        return {settings, h.engine.registry.find("Settings")->op(op), nullptr, std::move(arg)};
    }

    test::CoreHarness h;
    Settings* settings = nullptr;
    SceneObject* canvas = nullptr;
};

TEST_F(ControlsTest, ToggleClickFlipsItAndShowsOrHidesWhatIsWiredWithItsValue) {
    Toggle& toggle = canvas->addChild("Modify").addComponent<Toggle>();
    // Only the object is set, with no component and no operation, so the toggle's value becomes
    // the active state of Panel.
    ActionCall showPanel;
    showPanel.object = h.scene().find("Panel");
    toggle.onValueChanged.add(showPanel);

    sendPointer(toggle.object(), PointerHook::Click, {});
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(h.scene().find("Panel")->activeSelf());
    toggle.setIsOn(false);
    EXPECT_FALSE(h.scene().find("Panel")->activeSelf());
    // From here a click must leave the toggle off. Had it flipped, isOn() would read true below.
    toggle.interactable = false;
    sendPointer(toggle.object(), PointerHook::Click, {});
    EXPECT_FALSE(toggle.isOn());
}

TEST_F(ControlsTest, SliderDraggedAcrossItsRectanglePassesTheValueUnderThePointer) {
    Slider& slider = canvas->addChild("Volume").addComponent<Slider>();
    // The rectangle runs from x 100 to 300. A press at 150 is a quarter of the way along, so with
    // the range 0 to 2 it gives 0.5.
    slider.rect = {100, 0, 200, 20};
    slider.minValue = 0;
    slider.maxValue = 2;
    slider.onValueChanged.add(call("Level"));
    // The constant 7 is passed whatever the slider reads. It also shows that wired calls run in
    // the order they were added, once for each move.
    slider.onValueChanged.add(call("Count", 7));

    sendPointer(slider.object(), PointerHook::Down, {150, 10, 0, 0, 0});
    // At x 400 the pointer is past the right edge at 300, so the value stops at the maximum, 2.
    sendPointer(slider.object(), PointerHook::Drag, {400, 10, 250, 0, 0});
    // This changes the value but makes no calls, so the list below still ends with the pair from
    // the drag.
    slider.setValueWithoutNotify(1);
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    EXPECT_EQ(settings->seen,
              (std::vector<std::string>{"level 0.50", "count 7", "level 2.00", "count 7"}));
}

// The widest range a scene may give: the pointer at either end or anywhere between gives a
// finite value, and a value that is no number moves nothing and calls nothing.
TEST_F(ControlsTest, SliderOfTheWidestRangeOnlyEverPassesFiniteValues) {
    // The distance from -most to most is twice the largest float and overflows to infinity, so a
    // value worked out from that plain difference would not stay finite.
    constexpr float most = std::numeric_limits<float>::max();
    Slider& slider = canvas->addChild("Volume").addComponent<Slider>();
    slider.rect = {100, 0, 200, 20};
    slider.minValue = -most;
    slider.maxValue = most;
    // The value starts away from the bottom end, so the first press below really moves it and
    // makes a call.
    slider.setValueWithoutNotify(1);
    std::vector<float> passed;
    // A second component on the same object with its own list. The call is written out by hand
    // because call() aims at `settings`.
    Settings& levels = settings->object().addComponent<Settings>();
    slider.onValueChanged.add(
        {&levels, h.engine.registry.find("Settings")->op("Level"), nullptr, {}});

    // The left edge, the middle, the right edge and a point left of the rectangle. They give
    // -most, 0, most and, held to the edge, -most again.
    for (float x : {100.0f, 200.0f, 300.0f, 50.0f}) {
        sendPointer(slider.object(), PointerHook::Down, {x, 10, 0, 0, 0});
        passed.push_back(slider.value());
    }
    // Every ordered comparison with NaN is false, so a plain range check can let it through. This
    // call must add nothing to the list.
    slider.setValue(std::numeric_limits<float>::quiet_NaN());
    slider.setValue(std::numeric_limits<float>::infinity());

    EXPECT_EQ(passed, (std::vector<float>{-most, 0, most, -most}));
    // The NaN is dropped; the infinity is clamped to the top of the range.
    EXPECT_EQ(slider.value(), most);
    // Five calls: four presses and the infinity. The largest float prints as 3402 followed by many
    // more digits, and the minus sign takes one of the four characters kept, hence -340.
    EXPECT_EQ(levels.seen, (std::vector<std::string>{"level -340", "level 0.00", "level 3402",
                                                     "level -340", "level 3402"}));
}

TEST_F(ControlsTest, InputFieldPassesItsTextAsTypedAndWhenEditingEnds) {
    InputField& plate = canvas->addChild("Plate").addComponent<InputField>();
    plate.characterLimit = 4;
    plate.onValueChanged.add(call("Named"));
    // The constant replaces the field's text, so the end of editing is recorded as "done" and can
    // be told apart from typing.
    plate.onEndEdit.add(call("Named", std::string("done")));

    plate.setText("34AB");
    // Five characters are cut to the limit of four, which gives the text already held. Nothing
    // changed, so no second call is made.
    plate.setText("34ABC");
    plate.endEdit();
    EXPECT_EQ(plate.text(), "34AB");
    EXPECT_EQ(settings->seen, (std::vector<std::string>{"named 34AB", "named done"}));
}

TEST_F(ControlsTest, InputFieldTapGivesItTheKeyboardUntilEditingEnds) {
    InputField& plate = canvas->addChild("Plate").addComponent<InputField>();
    EXPECT_FALSE(plate.isFocused());
    // The click alone moves the focus to the field; no text has to be set first.
    sendPointer(plate.object(), PointerHook::Click, {});
    EXPECT_TRUE(plate.isFocused());
    plate.endEdit();
    EXPECT_FALSE(plate.isFocused());
}

TEST_F(ControlsTest, ScrollbarDragMovesItsValueByTheTrackLeftBesideTheHandle) {
    Scrollbar& bar = canvas->addChild("List").addComponent<Scrollbar>();
    bar.rect = {0, 0, 20, 300};
    // The handle takes half of the 300 high track, which leaves 150 to travel. A drag of 75 is
    // therefore half the range.
    bar.setSize(0.5f);
    bar.onValueChanged.add(call("Level"));

    sendPointer(bar.object(), PointerHook::Drag, {0, 0, 0, 75, 0});
    // A further 500 is far more than the travel left, so the value stops at 1.
    sendPointer(bar.object(), PointerHook::Drag, {0, 0, 0, 500, 0});
    EXPECT_EQ(settings->seen, (std::vector<std::string>{"level 0.50", "level 1.00"}));
}

// Count takes an int while the slider hands over a float, and no constant is wired to stand in for
// it. The call is dropped instead of converted, and the error names the operation.
TEST_F(ControlsTest, CallWhoseOperationCannotTakeTheValueIsSkippedWithAnError) {
    Slider& slider = canvas->addChild("Volume").addComponent<Slider>();
    slider.onValueChanged.add(call("Count"));
    slider.setValue(0.5f);
    EXPECT_TRUE(settings->seen.empty());
    EXPECT_TRUE(h.capture.contains("'Count'"));
}

}  // namespace
}  // namespace rs
