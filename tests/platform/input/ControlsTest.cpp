// Controls tests: who gets pointer events and who refuses, values into controls, touches and the
// named inputs frame by frame, and screen points routed at the frame's pointer stage.
#include "platform/input/Controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Anchor.h"
#include "platform/ui/Backdrop.h"
#include "platform/ui/Controls.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

using test::CoreHarness;
using test::Probe;
using Entries = std::vector<std::string>;

// What the controls handed the scene's wired operations.
class Settings : public Component {
public:
    // The names given here are the ones call() looks up, so renaming one means changing the
    // strings passed to call() in the scene below.
    static void describe(Describe<Settings>& d) {
        d.op("Level", &Settings::Level).op("Plate", &Settings::Plate);
    }
    // std::to_string writes six decimals and the cut keeps four characters, so 0.5 becomes
    // "0.500000" and then "level 0.50". A value of 10 or more would lose a decimal to its extra
    // digit.
    void Level(float v) { seen.push_back("level " + std::to_string(v).substr(0, 4)); }
    void Plate(const std::string& v) { seen.push_back("plate " + v); }
    std::vector<std::string> seen;
};

// A gauge that takes presses through an override it keeps private.
class Gauge : public Component {
    // The body is empty because the override alone matters: the PrivateHandlerAnswers row expects
    // a click to be answered although the method is private here and the object has no image.
    void onPointerDown(const PointerEvent&) override {}
};

// The filter that pointerEvents() hands to the journal, so hooks left out here, such as
// lateUpdate, do not show in its lists. The array behind an initializer_list made at namespace
// scope lives as long as the list itself, so tests can use it at any time.
const std::initializer_list<std::string_view> pointerHooks = {
    "pointerEnter", "pointerExit", "pointerDown", "pointerUp", "pointerClick", "drag", "endDrag"};

// A canvas of controls: a colour-field image with a handler, a buy button with a lock icon, a
// plain image, a hidden image with a handler, a slider, a scroll bar and a plate field.
class ControlsTest : public testing::Test {
public:
    // Builds the scene that the tests below share. Settings is registered before the scene is
    // built, because call() looks its entry up in the registry while the controls are being wired.
    ControlsTest() {
        h.engine.registry.add<Settings>("Settings");
        h.start([&](Scene& s) {
            // Settings comes first because call() copies this pointer into the wired actions; a
            // call() made earlier would carry null.
            settings = &s.addObject("Settings").addComponent<Settings>();
            s.addObject("Garage");
            SceneObject& canvas = s.addObject("Canvas");

            // Rectangles are x, y, width and height with y downwards, so the picker spans 100 to
            // 300 across and 100 to 200 down. Its centre, (200, 150), is where scripted presses
            // land.
            SceneObject& picker = canvas.addChild("Picker");
            picker.addComponent<Image>().rect = {100, 100, 200, 100};
            picker.addComponent<Probe>(h.journal, "picker");

            SceneObject& buy = canvas.addChild("Buy");
            buy.addComponent<Image>().rect = {400, 100, 100, 50};
            button = &buy.addComponent<Button>();
            // The button has a rectangle of its own, kept equal to the image's, so that both agree
            // on where a press counts.
            button->rect = {400, 100, 100, 50};
            // An action with an object and the argument false but no operation: running it hides
            // the Garage. That makes garageShown() turning false the sign that a click got
            // through. The Garage has to exist before find() is called here.
            ActionCall hideGarage;
            hideGarage.object = s.find("Garage");
            hideGarage.arg = false;
            button->onClick.add(hideGarage);
            // The icon covers the button's right end, 480 to 500 across, and has no handler, so a
            // press on it has to find its way to the button around it.
            buy.addChild("Lock").addComponent<Image>().rect = {480, 100, 20, 20};

            canvas.addChild("Plain").addComponent<Image>().rect = {600, 100, 100, 100};
            canvas.addChild("Gauge").addComponent<Gauge>();

            SceneObject& hidden = canvas.addChild("Hidden");
            hidden.addComponent<Image>().rect = {800, 100, 100, 100};
            hidden.addComponent<Probe>(h.journal, "hidden");
            // Hidden keeps both an image and a handler, so a refusal can come from nothing but its
            // being inactive.
            hidden.setActive(false);

            slider = &canvas.addChild("Volume").addComponent<Slider>();
            slider->rect = {100, 300, 200, 20};
            // A top of 2 instead of 1 lets the tests tell a value from a fraction of the track:
            // three quarters along must read 1.5, not 0.75.
            slider->maxValue = 2;
            slider->onValueChanged.add(call("Level"));
            scrollbar = &canvas.addChild("Menu").addComponent<Scrollbar>();
            scrollbar->rect = {100, 400, 400, 20};

            field = &canvas.addChild("Plate").addComponent<InputField>();
            // Short enough that the text typed in the test below, ten characters long, has to be
            // cut.
            field->characterLimit = 8;
            field->onEndEdit.add(call("Plate"));
        });
        // Drops what the probes recorded while the scene started, so a test sees just the events
        // it causes.
        h.journal.take();
    }

    // Makes an action that runs a named Settings operation on the scene's one Settings component.
    // It needs the type registered and the settings pointer set.
    ActionCall call(const char* op) {
        return {settings, h.engine.registry.find("Settings")->op(op), nullptr, {}};
    }
    Controls& controls() { return h.engine.controls; }
    // Spans 300 to 600 across and 50 to 250 down, which takes in the whole button at 400 to 500 by
    // 100 to 150. As the canvas's last child it is drawn after the button. It has no handler, so
    // what stops the pointer is its image; the caller gets the panel back to change that.
    SceneObject& panelOverBuy() {
        SceneObject& panel = h.scene().find("Canvas")->addChild("Panel");
        panel.addComponent<Image>().rect = {300, 50, 300, 200};
        return panel;
    }
    bool garageShown() { return h.scene().find("Garage")->activeSelf(); }
    // Taking empties what it reports, so each call lists the events since the one before. A test
    // that skips a call finds the older events in its next list.
    Entries pointerEvents() { return h.journal.take(pointerHooks); }
    // The names stand in the order of the phase enum's values and must follow it if that changes.
    // The index is not checked, so it has to be below touchCount().
    std::string touchPhase(int index) {
        static const char* names[] = {"began", "moved", "stationary", "ended"};
        return names[static_cast<int>(controls().touches()[index].phase)];
    }

    CoreHarness h;
    // These point at components that live in the harness's scene and are set while it is built. A
    // test that removes one of the objects must not use its pointer afterwards.
    Settings* settings = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    Scrollbar* scrollbar = nullptr;
    InputField* field = nullptr;
};

// A panel image drawn after the buy button, over all of it.
void coverBuy(ControlsTest& f);
// A pause panel whose backdrop veils the whole screen, with a resume button of its own.
void backdrop(ControlsTest& f);

// One attempt at a control: prepare changes the standard scene, act makes the attempt on path, and
// reason is the answer expected.
struct RefusalRow {
    const char* name;
    const char* path;
    // May be empty, which leaves the scene as the constructor built it; the test checks for that
    // before calling.
    std::function<void(ControlsTest&)> prepare;
    std::function<ControlAnswer(Controls&, const char*)> act;
    // Empty when the control answers.
    std::string reason;
};

ControlAnswer clickIt(Controls& c, const char* path) {
    return c.click(path);
}

void coverBuy(ControlsTest& f) {
    f.panelOverBuy();
}

// The resume button is a child of the pause panel, so it lies above the backdrop and can still be
// pressed, while the controls added to the canvas earlier are veiled. The panel's image sits far
// from them, at 500 to 700 by 500 to 600, so if they are covered it is the backdrop's doing.
void backdrop(ControlsTest& f) {
    SceneObject& pause = f.h.scene().find("Canvas")->addChild("Pause");
    pause.addComponent<Backdrop>();
    pause.addComponent<Image>().rect = {500, 500, 200, 100};
    pause.addChild("Resume").addComponent<Button>().rect = {520, 520, 100, 50};
}

// GoogleTest makes a new object for each row, so what one row's prepare step disables, hides or
// destroys does not reach the next.
class Refusals : public ControlsTest, public testing::WithParamInterface<RefusalRow> {};

TEST_P(Refusals, ComeFromTheControlsLayerWithTheirReason) {
    const RefusalRow& row = GetParam();
    if (row.prepare) {
        row.prepare(*this);
    }
    // Clears anything the prepare step recorded, so that the events checked below can have come
    // from act alone.
    h.journal.take();
    ControlAnswer answer = row.act(controls(), row.path);
    EXPECT_EQ(answer.reason, row.reason);
    EXPECT_EQ(answer.answered(), row.reason.empty());
    // A refusal must leave no trace: no handler hears of the pointer and the button's action does
    // not run. Rows that answer are not checked for their effects here; the tests further down do
    // that.
    if (!answer.answered()) {
        EXPECT_EQ(pointerEvents(), Entries{});
        EXPECT_TRUE(garageShown());
    }
}

// The rows also settle which reason is given when several could apply. The hidden image does have
// a handler and still answers "hidden". An object destroyed in the same frame can still be found,
// so it too is "hidden", while one whose removal is complete gives "no such object", as a later
// test shows. Sliders and fields refuse by kind: a slider value sent to a button is "not a
// slider".
INSTANTIATE_TEST_SUITE_P(
    Controls, Refusals,
    testing::Values(
        RefusalRow{"ImageWithAHandlerAnswers", "Canvas/Picker", {}, clickIt, ""},
        RefusalRow{"ButtonAnswers", "Canvas/Buy", {}, clickIt, ""},
        RefusalRow{"ButtonNotInteractable", "Canvas/Buy",
                   [](ControlsTest& f) { f.button->interactable = false; }, clickIt,
                   "not interactable"},
        RefusalRow{"ButtonDisabled", "Canvas/Buy",
                   [](ControlsTest& f) { f.button->setEnabled(false); }, clickIt,
                   "not interactable"},
        RefusalRow{"HandlerDisabled", "Canvas/Picker",
                   [](ControlsTest& f) { f.h.probe("Canvas/Picker").setEnabled(false); }, clickIt,
                   "not interactable"},
        RefusalRow{"HiddenImageWithAHandler", "Canvas/Hidden", {}, clickIt, "hidden"},
        RefusalRow{"ParentHidden", "Canvas/Picker",
                   [](ControlsTest& f) { f.h.scene().find("Canvas")->setActive(false); }, clickIt,
                   "hidden"},
        RefusalRow{"WaitingForRemoval", "Canvas/Picker",
                   [](ControlsTest& f) { f.h.scene().find("Canvas/Picker")->destroy(); }, clickIt,
                   "hidden"},
        RefusalRow{"ImageWithoutAHandler", "Canvas/Plain", {}, clickIt, "not a control"},
        RefusalRow{"PrivateHandlerAnswers", "Canvas/Gauge", {}, clickIt, ""},
        RefusalRow{"NoSuchObject", "Canvas/Nothing", {}, clickIt, "no such object"},
        RefusalRow{"HoldOfAPlainImage",
                   "Canvas/Plain",
                   {},
                   [](Controls& c, const char* p) { return c.hold(p); },
                   "not a control"},
        RefusalRow{"DragOfAHiddenImage",
                   "Canvas/Hidden",
                   {},
                   [](Controls& c, const char* p) { return c.drag(p, 5, 5); },
                   "hidden"},
        RefusalRow{"ReleaseOfWhatNobodyHolds",
                   "Canvas/Picker",
                   {},
                   [](Controls& c, const char* p) { return c.release(p); },
                   "not held"},
        RefusalRow{"SliderValueIntoAButton",
                   "Canvas/Buy",
                   {},
                   [](Controls& c, const char* p) { return c.setSlider(p, 1); },
                   "not a slider"},
        RefusalRow{"SliderNotInteractable", "Canvas/Volume",
                   [](ControlsTest& f) { f.slider->interactable = false; },
                   [](Controls& c, const char* p) { return c.setSlider(p, 1); },
                   "not interactable"},
        RefusalRow{"TextIntoASlider",
                   "Canvas/Volume",
                   {},
                   [](Controls& c, const char* p) { return c.typeText(p, "34 AB 12"); },
                   "not an input field"},
        RefusalRow{"ButtonUnderAPanel", "Canvas/Buy", coverBuy, clickIt, "covered"},
        RefusalRow{"HoldUnderAPanel", "Canvas/Buy", coverBuy,
                   [](Controls& c, const char* p) { return c.hold(p); }, "covered"},
        RefusalRow{"SwipeUnderAPanel", "Canvas/Buy", coverBuy,
                   [](Controls& c, const char* p) { return c.drag(p, 5, 0); }, "covered"},
        RefusalRow{"SliderUnderABackdrop", "Canvas/Volume", backdrop,
                   [](Controls& c, const char* p) { return c.setSlider(p, 1); }, "covered"},
        RefusalRow{
            "ButtonUnderAnIconThatLetsThePointerThrough", "Canvas/Buy",
            [](ControlsTest& f) { f.panelOverBuy().getComponent<Image>()->blocksPointer = false; },
            clickIt, ""},
        RefusalRow{"ButtonOnThePanelAboveTheBackdrop", "Canvas/Pause/Resume", backdrop, clickIt,
                   ""}),
    test::RowName{});

// The whole tap is delivered inside click(), without a frame step, and ends with an exit because
// the scripted pointer does not stay behind. The buy button has no probe, so the hidden Garage
// stands as proof of its click.
TEST_F(ControlsTest, ClickIsATapOnWhateverHandlesIt) {
    EXPECT_TRUE(controls().click("Canvas/Picker").answered());
    EXPECT_EQ(pointerEvents(),
              (Entries{"picker.pointerEnter", "picker.pointerDown", "picker.pointerUp",
                       "picker.pointerClick", "picker.pointerExit"}));
    EXPECT_TRUE(controls().click("Canvas/Buy").answered());
    EXPECT_FALSE(garageShown());
}

TEST_F(ControlsTest, HeldPointerDragsExitsAndComesBackWithoutClicking) {
    controls().hold("Canvas/Picker");
    EXPECT_EQ(pointerEvents(), (Entries{"picker.pointerEnter", "picker.pointerDown"}));
    // From the centre at x 200 the pointer goes to 250, still inside, then to 350, past the right
    // edge at 300, then back to 250. The picker keeps getting drags while the pointer is outside,
    // and the exit or enter comes before the drag of the same move.
    controls().drag("Canvas/Picker", 50, 0);
    controls().drag("Canvas/Picker", 100, 0);
    controls().drag("Canvas/Picker", -100, 0);
    EXPECT_EQ(pointerEvents(), (Entries{"picker.drag", "picker.pointerExit", "picker.drag",
                                        "picker.pointerEnter", "picker.drag"}));
    // The pointer is back over the picker when it lifts, yet there is no click, since the press
    // has turned into a drag.
    EXPECT_TRUE(controls().release("Canvas/Picker").answered());
    EXPECT_EQ(pointerEvents(),
              (Entries{"picker.pointerUp", "picker.endDrag", "picker.pointerExit"}));
}

// With no hold before it, drag() presses, moves and releases in one call. The move ends at (220,
// 160), inside the picker, so the exit comes from the pointer going away and not from crossing an
// edge.
TEST_F(ControlsTest, DragOfAControlNotHeldIsAWholeSwipe) {
    controls().drag("Canvas/Picker", 20, 10);
    EXPECT_EQ(pointerEvents(),
              (Entries{"picker.pointerEnter", "picker.pointerDown", "picker.drag",
                       "picker.pointerUp", "picker.endDrag", "picker.pointerExit"}));
}

TEST_F(ControlsTest, HoldAndReleaseOfAButtonClicksItButNotOnceItIsHidden) {
    controls().hold("Canvas/Buy");
    // The press by itself must not run the action; that waits for the release.
    EXPECT_TRUE(garageShown());
    EXPECT_TRUE(controls().pressed(*h.scene().find("Canvas/Buy")));
    controls().release("Canvas/Buy");
    EXPECT_FALSE(garageShown());
    EXPECT_FALSE(controls().pressed(*h.scene().find("Canvas/Buy")));

    // The first click hid the Garage. It has to be shown again, or the second half could not tell
    // a click from no click.
    h.scene().find("Garage")->setActive(true);
    controls().hold("Canvas/Buy");
    h.scene().find("Canvas/Buy")->setActive(false);
    // The refusal concerns the control, not the finger: the caller learns that nothing was
    // clicked, and the touch is lifted even so.
    EXPECT_EQ(controls().release("Canvas/Buy").reason, "hidden");
    EXPECT_TRUE(garageShown());
    // The finger came off all the same: both taps began, then ended, then were gone.
    h.steps(3);
    EXPECT_EQ(controls().touchCount(), 0);
}

TEST_F(ControlsTest, ReleaseOfAControlRemovedWhileHeldLiftsTheTouch) {
    controls().hold("Canvas/Picker");
    h.scene().find("Canvas/Picker")->destroy();
    h.step();
    // The step finishes the removal, but the touch goes on without its control until someone
    // releases it.
    EXPECT_EQ(controls().touchCount(), 1);
    EXPECT_EQ(controls().release("Canvas/Picker").reason, "no such object");
    // One frame shows the touch as ended and the next one drops it.
    h.steps(2);
    EXPECT_EQ(controls().touchCount(), 0);
}

// A control built where a held one was removed may stand at its address: it is another control,
// and the release of the old touch gives it nothing.
TEST_F(ControlsTest, AControlMadeInTheRemovedHeldOnesPlaceIsNotTheOneHeld) {
    controls().hold("Canvas/Picker");
    h.scene().find("Canvas/Picker")->destroy();
    h.step();
    SceneObject& again = h.scene().find("Canvas")->addChild("Picker");
    again.addComponent<Image>().rect = {100, 100, 200, 100};
    again.addComponent<Probe>(h.journal, "picker");
    // Clears what the new probe recorded on being added, so that the release is the sole source of
    // events below.
    h.journal.take();
    EXPECT_FALSE(controls().pressed(again));
    controls().release("Canvas/Picker");
    EXPECT_EQ(pointerEvents(), Entries{});
}

// A finger of the screen came and went on the id a script holds a control with; the next
// scripted press takes another id, so its release clicks what it pressed, not the held one.
TEST_F(ControlsTest, AFingerOnAHeldControlsPointerLeavesTheNextPressItsOwn) {
    // Moving the mouse first puts pointer 0 in use, so the hold has to take another id; the
    // assertion below depends on that.
    controls().pointerMove(0, 700, 700);
    h.step();
    controls().hold("Canvas/Picker");
    h.step();
    // The id is read from the touch because the controls choose it and hold() does not return it.
    const int held = controls().touches()[0].pointerId;
    ASSERT_NE(held, 0);
    controls().pointerDown(held, 700, 700);
    controls().pointerUp(held, 700, 700);
    // The finger's move shows first, its end a frame later; then that touch is gone.
    h.steps(4);
    // The device's release ended the touch, but the script's hold on the picker stands, as the
    // last check of this test shows. The two are tracked apart.
    ASSERT_EQ(controls().touchCount(), 0);
    h.journal.take();
    EXPECT_TRUE(controls().click("Canvas/Buy").answered());
    EXPECT_FALSE(garageShown());
    EXPECT_TRUE(controls().pressed(*h.scene().find("Canvas/Picker")));
}

TEST_F(ControlsTest, SliderTakesTheValueWithinItsRangeAndCallsItsWiredOperation) {
    // The slider runs up to 2, so 0.5 goes in as it is and 9 is cut to 2. The wired operation
    // receives the cut value, "level 2.00", not the one asked for. setSlider() takes a scroll bar
    // as well.
    EXPECT_TRUE(controls().setSlider("Canvas/Volume", 0.5f).answered());
    EXPECT_TRUE(controls().setSlider("Canvas/Volume", 9).answered());
    EXPECT_FLOAT_EQ(slider->value(), 2);
    EXPECT_EQ(settings->seen, (Entries{"level 0.50", "level 2.00"}));
    EXPECT_TRUE(controls().setSlider("Canvas/Menu", 0.75f).answered());
    EXPECT_FLOAT_EQ(scrollbar->value(), 0.75f);
}

TEST_F(ControlsTest, TextIntoAnInputFieldIsTypedAndHandedOnWhenEditingEnds) {
    // The limit of 8 keeps "34 ABC 1" of the ten characters and drops "23". The wired operation
    // hears once, with the text as cut, and not for every character.
    EXPECT_TRUE(controls().typeText("Canvas/Plate", "34 ABC 123").answered());
    EXPECT_EQ(field->text(), "34 ABC 1");
    EXPECT_EQ(settings->seen, (Entries{"plate 34 ABC 1"}));
}

TEST_F(ControlsTest, HeldControlIsATouchThatAdvancesOnePhasePerFrame) {
    controls().hold("Canvas/Picker");
    // hold() reaches the handlers at once, but touches belong to frames, so nothing is counted
    // until the next step.
    EXPECT_EQ(controls().touchCount(), 0);
    h.step();
    ASSERT_EQ(controls().touchCount(), 1);
    EXPECT_EQ(touchPhase(0), "began");
    // The picker's centre is (200, 150) on the canvas: 570 up from the bottom edge.
    EXPECT_FLOAT_EQ(controls().touches()[0].x, 200);
    EXPECT_FLOAT_EQ(controls().touches()[0].y, 570);
    h.step();
    EXPECT_EQ(touchPhase(0), "stationary");
    // Offsets are given with y downwards and touches read y upwards, so 20 down comes out as -20.
    // No mouse has moved in this test, and the scripted movement shows on the mouse axes too.
    controls().drag("Canvas/Picker", 30, 20);
    h.step();
    EXPECT_EQ(touchPhase(0), "moved");
    EXPECT_FLOAT_EQ(controls().touches()[0].dx, 30);
    EXPECT_FLOAT_EQ(controls().touches()[0].dy, -20);
    EXPECT_FLOAT_EQ(controls().axis("Mouse X"), 30);
    EXPECT_FLOAT_EQ(controls().axis("Mouse Y"), -20);
    h.step();
    EXPECT_EQ(touchPhase(0), "stationary");
    // The axes hold the movement of one frame, not a position, so a frame without movement reads
    // 0.
    EXPECT_FLOAT_EQ(controls().axis("Mouse X"), 0);
    controls().release("Canvas/Picker");
    h.step();
    EXPECT_EQ(touchPhase(0), "ended");
    h.step();
    EXPECT_EQ(controls().touchCount(), 0);
}

// Moving without a press makes no touch. After the press, going from (640, 600) to (700, 560)
// gives dx 60 and dy 40, positive because the pointer went up the screen.
TEST_F(ControlsTest, MouseDragIsTouchZeroMoving) {
    controls().pointerMove(0, 640, 600);
    h.step();
    EXPECT_EQ(controls().touchCount(), 0);
    controls().pointerDown(0, 640, 600);
    h.step();
    controls().pointerMove(0, 700, 560);
    h.step();
    ASSERT_EQ(controls().touchCount(), 1);
    EXPECT_EQ(controls().touches()[0].pointerId, 0);
    EXPECT_EQ(touchPhase(0), "moved");
    EXPECT_FLOAT_EQ(controls().touches()[0].dx, 60);
    EXPECT_FLOAT_EQ(controls().touches()[0].dy, 40);
    controls().pointerUp(0, 700, 560);
    h.step();
    EXPECT_EQ(touchPhase(0), "ended");
}

TEST_F(ControlsTest, FireTwoIsHeldBySecondaryButtonOrSecondTouch) {
    controls().secondaryButton(true);
    // A button change waits for the next frame like any other input, so asking before the step
    // still gives the old state.
    EXPECT_FALSE(controls().buttonHeld("Fire2"));
    h.step();
    EXPECT_TRUE(controls().buttonHeld("Fire2"));
    controls().secondaryButton(false);
    h.step();
    EXPECT_FALSE(controls().buttonHeld("Fire2"));

    // One held control is one touch and not enough; the second makes the pair that counts as
    // Fire2. Fire1 stays up throughout.
    controls().hold("Canvas/Picker");
    h.step();
    EXPECT_FALSE(controls().buttonHeld("Fire2"));
    controls().hold("Canvas/Volume");
    h.step();
    EXPECT_TRUE(controls().buttonHeld("Fire2"));
    EXPECT_FALSE(controls().buttonHeld("Fire1"));
}

TEST_F(ControlsTest, WheelStepsCountForOneFrame) {
    controls().scroll(1);
    h.step();
    EXPECT_FLOAT_EQ(controls().axis("Mouse ScrollWheel"), 1);
    h.step();
    EXPECT_FLOAT_EQ(controls().axis("Mouse ScrollWheel"), 0);
    EXPECT_FLOAT_EQ(controls().axis("Horizontal"), 0);
}

TEST_F(ControlsTest, ComponentsReadKeysThroughTheRuntimeForTheWholeFrame) {
    Entries seen;
    // The keys are read inside Update, where components would read them, and each frame adds one
    // entry: held, then pressed.
    h.probe("Canvas/Picker").on(test::Hook::Update, [&](Probe& p) {
        const Controls& c = p.runtime().controls();
        seen.push_back(std::to_string(c.keyHeld("W")) + std::to_string(c.keyPressed("W")));
    });
    // Press and release both come before the first frame, yet that whole frame sees the key held
    // and newly pressed, "11". The unknown key must be ignored without an error and must read as
    // not held.
    controls().key("W", true);
    controls().key("W", false);
    controls().key("NoSuchKey", true);
    h.steps(3);
    EXPECT_EQ(seen, (Entries{"11", "00", "00"}));
    EXPECT_FALSE(controls().keyHeld("NoSuchKey"));
}

// Screen points from a window: routed after LateUpdate, to the topmost widget's handler.
TEST_F(ControlsTest, ScreenPressIsRoutedAfterLateUpdateOfTheNextFrame) {
    controls().pointerDown(1, 150, 120);
    controls().pointerUp(1, 150, 120);
    // Screen points are queued, unlike a scripted click, so no handler has heard of them before
    // the frame runs.
    EXPECT_EQ(pointerEvents(), Entries{});
    h.step();
    // lateUpdate is asked for along with the pointer hooks so that the list proves their order
    // within the frame.
    Entries frame = h.journal.take({"lateUpdate", "pointerEnter", "pointerDown"});
    EXPECT_EQ(frame, (Entries{"picker.lateUpdate", "picker.pointerEnter", "picker.pointerDown"}));
    // The release came in together with the press but is held back one frame, so the press has a
    // frame to itself.
    h.step();
    EXPECT_EQ(pointerEvents(),
              (Entries{"picker.pointerUp", "picker.pointerClick", "picker.pointerExit"}));
}

// A tap at x, y in canvas units; buys says whether it should run the button's action and so hide
// the Garage.
struct PointRow {
    const char* name;
    std::function<void(ControlsTest&)> prepare;
    float x, y;
    bool buys;
};

class ScreenClicks : public ControlsTest, public testing::WithParamInterface<PointRow> {};

TEST_P(ScreenClicks, ReachTheButtonUnderThePointOnlyWhenItAnswers) {
    const PointRow& row = GetParam();
    if (row.prepare) {
        row.prepare(*this);
    }
    controls().pointerDown(1, row.x, row.y);
    controls().pointerUp(1, row.x, row.y);
    // The press is routed in the first frame and the release in the second, so one step would be
    // too few for a click.
    h.steps(2);
    EXPECT_EQ(!garageShown(), row.buys);
}

// The button spans 400 to 500 by 100 to 150. (420, 130) lies on it, (490, 110) on its lock icon,
// and 399 is one unit left of its edge. The last row taps well away from the pause panel's image,
// so only the backdrop can stop it.
INSTANTIATE_TEST_SUITE_P(
    Controls, ScreenClicks,
    testing::Values(
        PointRow{"OnTheButton", {}, 420, 130, true},
        PointRow{"OnItsLockIconGoesToTheButton", {}, 490, 110, true},
        PointRow{"BesideIt", {}, 399, 130, false},
        PointRow{"NotInteractable", [](ControlsTest& f) { f.button->interactable = false; }, 420,
                 130, false},
        PointRow{"Hidden",
                 [](ControlsTest& f) { f.h.scene().find("Canvas/Buy")->setActive(false); }, 420,
                 130, false},
        PointRow{"UnderAPanelDrawnAfterIt", coverBuy, 420, 130, false},
        PointRow{
            "UnderAnIconThatLetsThePointerThrough",
            [](ControlsTest& f) { f.panelOverBuy().getComponent<Image>()->blocksPointer = false; },
            420, 130, true},
        PointRow{"UnderABackdropFarFromItsPanel", backdrop, 420, 130, false}),
    test::RowName{});

// On a 21:9 screen the canvas is 1680 wide: a button anchored to the right edge stands 400 pixels
// further right than the file has it, and a slider there reckons a press in its own layout.
TEST_F(ControlsTest, AnchoredControlsAnswerWhereTheirAnchorPutsThem) {
    // The canvas stays 720 high, so the scale is 1080 / 720 = 1.5 and the width 2520 / 1.5 = 1680,
    // which is 400 more than the layout's 1280.
    controls().setScreen(2520, 1080);
    h.scene().find("Canvas/Buy")->addComponent<Anchor>().to = "bottomRight";
    h.scene().find("Canvas/Volume")->addComponent<Anchor>().to = "right";
    // This point was on the button before it was anchored. The button now spans 800 to 900, so the
    // tap must miss, and the same offset of 20 from its left edge is tried next at 820.
    controls().pointerDown(1, 420, 130);
    controls().pointerUp(1, 420, 130);
    h.steps(2);
    EXPECT_TRUE(garageShown());
    controls().pointerDown(1, 820, 130);
    controls().pointerUp(1, 820, 130);
    h.steps(2);
    EXPECT_FALSE(garageShown());
    // Three quarters along the slider, where the right anchor put it.
    controls().pointerDown(2, 650, 310);
    // The anchored slider spans 500 to 700, so 650 is (650 - 500) / 200 = 0.75 along, and 0.75 of
    // the top value 2 is 1.5.
    controls().pointerUp(2, 650, 310);
    h.steps(2);
    EXPECT_FLOAT_EQ(slider->value(), 1.5f);
    // A script's tap aims at the control's centre where it stands.
    h.scene().find("Garage")->setActive(true);
    EXPECT_TRUE(controls().click("Canvas/Buy").answered());
    EXPECT_FALSE(garageShown());
}

TEST_F(ControlsTest, ScreenPressThatMovesOffTheButtonDoesNotClickIt) {
    controls().pointerDown(1, 420, 130);
    h.step();
    // The pointer lifts at y 300, below the button's bottom edge at 150. A click needs the release
    // over the control that was pressed, not just the press.
    controls().pointerMove(1, 420, 300);
    controls().pointerUp(1, 420, 300);
    h.steps(3);
    EXPECT_TRUE(garageShown());
}

// The mouse has shown itself as pointer 0, so the script's hold is given 1. Mouse movement
// afterwards must leave the held touch stationary.
TEST_F(ControlsTest, ScriptPointerKeepsOffTheWindowsMouse) {
    controls().pointerMove(0, 700, 700);
    h.step();
    controls().hold("Canvas/Picker");
    h.step();
    ASSERT_EQ(controls().touchCount(), 1);
    EXPECT_EQ(controls().touches()[0].pointerId, 1);
    controls().pointerMove(0, 710, 700);
    h.step();
    EXPECT_EQ(touchPhase(0), "stationary");
}

TEST_F(ControlsTest, MouseHoversInAndOutAndDragsPastTheThreshold) {
    controls().pointerMove(0, 150, 120);
    h.step();
    EXPECT_EQ(pointerEvents(), Entries{"picker.pointerEnter"});
    controls().pointerDown(0, 150, 120);
    h.step();
    // Three units from the press is too little to start a drag, so the list below holds the press
    // alone. The next move, 20 units from it, does start one.
    controls().pointerMove(0, 153, 120);
    h.step();
    EXPECT_EQ(pointerEvents(), Entries{"picker.pointerDown"});
    controls().pointerMove(0, 170, 120);
    h.step();
    EXPECT_EQ(pointerEvents(), Entries{"picker.drag"});
    controls().pointerUp(0, 170, 120);
    h.steps(2);
    // The mouse stays over the picker after its release.
    EXPECT_EQ(pointerEvents(), (Entries{"picker.pointerUp", "picker.endDrag"}));
    EXPECT_TRUE(controls().hovered(*h.scene().find("Canvas/Picker")));
    controls().pointerMove(0, 700, 700);
    h.step();
    EXPECT_EQ(pointerEvents(), Entries{"picker.pointerExit"});
}

// A panel that takes pointer events, with a control on it: the pointer is over the panel while
// it is over the control, so moving between them leaves the panel alone.
TEST(ControlsPanels, EnterAndExitReachThePanelAroundAControlOnce) {
    CoreHarness h;
    // The field, 150 to 250 both ways, lies wholly inside the panel, 100 to 500 by 100 to 400.
    // (120, 120) is on the panel alone, (200, 200) on both and (700, 700) on neither.
    h.start([&](Scene& s) {
        SceneObject& panel = s.addObject("Panel");
        panel.addComponent<Image>().rect = {100, 100, 400, 300};
        panel.addComponent<Probe>(h.journal, "panel");
        SceneObject& field = panel.addChild("Field");
        field.addComponent<Image>().rect = {150, 150, 100, 100};
        field.addComponent<Probe>(h.journal, "field");
    });
    auto events = [&] { return h.journal.take({"pointerEnter", "pointerExit"}); };
    events();
    Controls& controls = h.engine.controls;

    controls.pointerMove(0, 120, 120);
    h.step();
    EXPECT_EQ(events(), Entries{"panel.pointerEnter"});
    controls.pointerMove(0, 200, 200);
    h.step();
    EXPECT_EQ(events(), Entries{"field.pointerEnter"});
    controls.pointerMove(0, 120, 120);
    h.step();
    EXPECT_EQ(events(), Entries{"field.pointerExit"});
    controls.pointerMove(0, 200, 200);
    h.step();
    // Discards the second entry into the field, which was checked above, so the next list starts
    // from a pointer over both.
    events();
    controls.pointerMove(0, 700, 700);
    h.step();
    EXPECT_EQ(events(), (Entries{"field.pointerExit", "panel.pointerExit"}));

    // The mouse was left outside both, so these events belong to the script's pointer. It enters
    // and leaves the two together, the inner one first each way.
    EXPECT_TRUE(controls.click("Panel/Field").answered());
    EXPECT_EQ(events(), (Entries{"field.pointerEnter", "panel.pointerEnter", "field.pointerExit",
                                 "panel.pointerExit"}));
    EXPECT_TRUE(controls.hold("Panel/Field").answered());
    // Goes from the field's centre (200, 200) to (500, 200), the panel's right edge. Over the
    // hold, the drag and the release together, the field and the panel still get one enter and one
    // exit apiece.
    EXPECT_TRUE(controls.drag("Panel/Field", 300, 0).answered());
    EXPECT_TRUE(controls.release("Panel/Field").answered());
    EXPECT_EQ(events(), (Entries{"field.pointerEnter", "panel.pointerEnter", "field.pointerExit",
                                 "panel.pointerExit"}));
}

}  // namespace
}  // namespace rs
