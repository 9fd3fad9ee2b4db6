// Input state tests: touch phases and key changes advance one per frame, moves add up, y upwards.
#include "platform/input/InputState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rs {
namespace {

using Kind = PointerInput::Kind;

// Names a parameterised test after its row and works with any row type that has a name member.
// GoogleTest wants these names unique within a table and made of letters, digits and underscores.
struct ByName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
};

// What a frame shows of the touches: "phase@x,y+dx,dy" for each, in order.
std::string touchesSeen(const InputState& input) {
    // The order follows the phase enum's values, which index this array.
    static const char* phases[] = {"began", "moved", "stationary", "ended"};
    std::string seen;
    for (const Touch& t : input.touches()) {
        if (!seen.empty()) {
            seen += ' ';
        }
        // The pointer id stands in front, as in "0:moved@130,30+30,10". int() drops fractions, so
        // the rows use whole numbers.
        seen += std::to_string(t.pointerId) + ":" + phases[static_cast<int>(t.phase)] + "@" +
                std::to_string(int(t.x)) + "," + std::to_string(int(t.y)) + "+" +
                std::to_string(int(t.dx)) + "," + std::to_string(int(t.dy));
    }
    // A frame without touches reads "none" and not an empty string, which keeps a failure message
    // readable.
    return seen.empty() ? "none" : seen;
}

struct TouchRow {
    const char* name;
    // Before each frame, the device events that arrive; then what that frame sees.
    std::vector<std::vector<PointerInput>> before;
    // The length of this list sets how many frames run. It may be longer than before; the extra
    // frames get no events and show what is left over.
    std::vector<std::string> frames;
};

class TouchPhases : public testing::TestWithParam<TouchRow> {};

// Events that arrive together are spread over frames. In the whole-gesture row four events come
// before frame 0, which shows just the press at x 100. Frame 1 shows both moves added up, 10 + 15
// = 25, frame 2 the end, and frame 3 nothing. A second tap on the same pointer likewise waits
// until the first has ended.
TEST_P(TouchPhases, AdvanceOneChangePerFrame) {
    const TouchRow& row = GetParam();
    InputState input;
    for (size_t frame = 0; frame < row.frames.size(); ++frame) {
        if (frame < row.before.size()) {
            for (const PointerInput& event : row.before[frame]) {
                input.pointer(event);
            }
        }
        // latch() makes the queued events into what this frame sees, so it has to come after the
        // frame's events and before the check.
        input.latch();
        EXPECT_EQ(touchesSeen(input), row.frames[frame]) << "frame " << frame;
    }
}

// Canvas points are y downwards (720 high); touches read y upwards, so y 700 reads 20.
INSTANTIATE_TEST_SUITE_P(
    InputState, TouchPhases,
    testing::Values(
        TouchRow{"HoldMoveRelease",
                 {{{Kind::Down, 0, 100, 700}},
                  {},
                  {{Kind::Move, 0, 130, 690}},
                  {},
                  {{Kind::Up, 0, 130, 690}}},
                 {"0:began@100,20+0,0", "0:stationary@100,20+0,0", "0:moved@130,30+30,10",
                  "0:stationary@130,30+0,0", "0:ended@130,30+0,0", "none"}},
        TouchRow{"WholeGestureBetweenTwoFramesStillShowsEveryPhase",
                 {{{Kind::Down, 0, 100, 700},
                   {Kind::Move, 0, 110, 700},
                   {Kind::Move, 0, 125, 700},
                   {Kind::Up, 0, 125, 700}}},
                 {"0:began@100,20+0,0", "0:moved@125,20+25,0", "0:ended@125,20+0,0", "none"}},
        TouchRow{"TwoTapsInARowAreTwoTouches",
                 {{{Kind::Down, 0, 10, 10},
                   {Kind::Up, 0, 10, 10},
                   {Kind::Down, 0, 50, 10},
                   {Kind::Up, 0, 50, 10}}},
                 {"0:began@10,710+0,0", "0:ended@10,710+0,0", "0:began@50,710+0,0",
                  "0:ended@50,710+0,0", "none"}},
        TouchRow{"SecondFingerJoinsAfterTheFirst",
                 {{{Kind::Down, 3, 10, 10}},
                  {{Kind::Down, 1, 20, 20}, {Kind::Move, 3, 15, 10}},
                  {{Kind::Up, 3, 15, 10}}},
                 {"3:began@10,710+0,0", "3:moved@15,710+5,0 1:began@20,700+0,0",
                  "3:ended@15,710+0,0 1:stationary@20,700+0,0", "1:stationary@20,700+0,0"}},
        TouchRow{"MouseMovingWithoutItsButtonIsNoTouch",
                 {{{Kind::Move, 0, 10, 10}, {Kind::Move, 0, 40, 40}}, {{Kind::Up, 0, 40, 40}}},
                 {"none", "none"}}),
    ByName{});

TEST(InputState, PointerAxesAreTheMouseMovementOfEachFrameWithYUpwards) {
    InputState input;
    // Gives the mouse a known place to start from; the movement checked below is measured from
    // (100, 100).
    input.pointer({Kind::Move, 0, 100, 100});
    input.latch();
    input.pointer({Kind::Move, 0, 110, 90});
    input.pointer({Kind::Move, 0, 130, 80});
    // Another pointer's movement is not the mouse's.
    input.pointer({Kind::Move, 4, 900, 900});
    // The two moves add up to 130 - 100 = 30 across and 100 - 80 = 20 upwards. Pointer 4's jump to
    // (900, 900) must not count.
    input.latch();
    EXPECT_FLOAT_EQ(input.pointerDeltaX(), 30);
    EXPECT_FLOAT_EQ(input.pointerDeltaY(), 20);
    // With no new movement a frame reads zero, so old movement does not carry over.
    input.latch();
    EXPECT_FLOAT_EQ(input.pointerDeltaX(), 0);
    EXPECT_FLOAT_EQ(input.pointerDeltaY(), 0);
}

TEST(InputState, WheelStepsCountForTheFrameAfterThemOnly) {
    InputState input;
    input.scroll(1);
    input.scroll(0.5f);
    // Both steps fall before the same frame and add up, 1 + 0.5 = 1.5; the next frame starts again
    // from 0.
    input.latch();
    EXPECT_FLOAT_EQ(input.wheel(), 1.5f);
    input.latch();
    EXPECT_FLOAT_EQ(input.wheel(), 0);
}

struct KeyRow {
    const char* name;
    // One call for each frame. An empty std::function would throw when called, so an idle frame
    // between two changes needs a lambda that does nothing; frames past the end of the list are
    // skipped by the test.
    std::vector<std::function<void(InputState&)>> before;
    // "held/pressed/released" per frame, as 1 and 0.
    std::vector<std::string> frames;
};

class KeyChanges : public testing::TestWithParam<KeyRow> {};

TEST_P(KeyChanges, ShowOnePerFrame) {
    const KeyRow& row = GetParam();
    InputState input;
    for (size_t frame = 0; frame < row.frames.size(); ++frame) {
        if (frame < row.before.size()) {
            row.before[frame](input);
        }
        input.latch();
        // The bools print as 1 or 0, so "110" means held and pressed this frame but not released.
        std::string seen = std::to_string(input.keyHeld("Space")) +
                           std::to_string(input.keyPressed("Space")) +
                           std::to_string(input.keyReleased("Space"));
        EXPECT_EQ(seen, row.frames[frame]) << "frame " << frame;
        // W is not touched by any row, so a change to Space must not leak into another key.
        EXPECT_FALSE(input.keyHeld("W")) << "frame " << frame;
    }
}

// Pressed and released last one frame each, while held lasts from the press until the release
// shows. In the tap row both changes come before frame 0: it shows "110", and the release waits
// for frame 1 as "001". A repeated down neither presses again nor delays anything, so frame 1
// reads "100".
INSTANTIATE_TEST_SUITE_P(InputState, KeyChanges,
                         testing::Values(KeyRow{"DownThenUpLater",
                                                {[](InputState& i) { i.key("Space", true); },
                                                 [](InputState&) {},
                                                 [](InputState& i) { i.key("Space", false); }},
                                                {"110", "100", "001", "000"}},
                                         KeyRow{"TapBetweenTwoFramesIsHeldForOneFrame",
                                                {[](InputState& i) {
                                                    i.key("Space", true);
                                                    i.key("Space", false);
                                                }},
                                                {"110", "001", "000"}},
                                         KeyRow{"RepeatedDownIsOnePress",
                                                {[](InputState& i) {
                                                    i.key("Space", true);
                                                    i.key("Space", true);
                                                }},
                                                {"110", "100"}}),
                         ByName{});

// Both changes come before the same latch(). Taking just the latest state would lose the tap, so
// the press gets a frame and the release shows in the one after.
TEST(InputState, SecondaryButtonTapIsHeldForOneFrame) {
    InputState input;
    input.secondaryButton(true);
    input.secondaryButton(false);
    input.latch();
    EXPECT_TRUE(input.secondaryHeld());
    input.latch();
    EXPECT_FALSE(input.secondaryHeld());
}

TEST(InputState, PointerIsBusyFromItsPressUntilItsTouchHasEnded) {
    InputState input;
    EXPECT_FALSE(input.pointerBusy(0));
    // The pointer is busy as soon as the press is queued, before a frame has shown it.
    input.pointer({Kind::Down, 0, 1, 1});
    EXPECT_TRUE(input.pointerBusy(0));
    EXPECT_FALSE(input.pointerBusy(1));
    input.latch();
    input.pointer({Kind::Up, 0, 1, 1});
    // This frame shows the touch as ended, and the pointer still counts as busy in it. It is free
    // after the next latch(), when the touch is gone.
    input.latch();
    EXPECT_TRUE(input.pointerBusy(0));
    input.latch();
    EXPECT_FALSE(input.pointerBusy(0));
}

}  // namespace
}  // namespace rs
