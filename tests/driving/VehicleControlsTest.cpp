// Vehicle controls: fuel gauge, speed-fix target, engine buttons, gear mode, horn, control mode.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/driving/DrivingHarness.h"

namespace rs::test {
namespace {

// A scene started with the engine running and the throttle pedal held.
class Throttle : public testing::Test {
protected:
    // The gauge drains only with both conditions met, engine running and throttle held, so the
    // fixture sets up both. A test can then take away one of them to see the effect.
    void SetUp() override {
        h.start();
        ASSERT_TRUE(h.startEngine());
        h.gm->BenzinAzalt(true);
    }
    Image& gauge() { return *h.gm->BenzinCircle; }

    DrivingHarness h;
};

TEST_F(Throttle, GaugeTurnsLowInTheFrameItDropsBelowTwoTenths) {
    // One frame drains 0.000008, which takes 0.2000001 to about 0.199992. The colour must change
    // in that same frame, while the game keeps running.
    gauge().setFillAmount(0.2000001f);
    h.step();
    EXPECT_LT(gauge().fillAmount(), 0.2f);
    EXPECT_EQ(gauge().color, lowFuelColor);
    EXPECT_EQ(h.engine.runtime.timeScale(), 1.0f);
}

TEST_F(Throttle, GaugeDrainsOneStepPerFrame) {
    gauge().setFillAmount(0.5f);
    h.steps(600);
    // 600 frames drain 0.0048, leaving 0.4952. That is well above 0.2, so the colour stays normal.
    EXPECT_NEAR(gauge().fillAmount(), 0.5f - 600 * 0.000008f, 1e-5);
    EXPECT_EQ(gauge().color, fullFuelColor);
}

TEST_F(Throttle, EmptyTankStopsTheGameInTheFrameItIsReached) {
    // The tank counts as empty at about 0.11 of the gauge, not at 0. One step from 0.11001 leaves
    // about 0.110002 and the game goes on; one step from 0.11 leaves 0.109992 and stops it.
    gauge().setFillAmount(0.1100100f);
    h.step();
    EXPECT_EQ(h.engine.runtime.timeScale(), 1.0f);
    gauge().setFillAmount(0.11f);
    h.step();

    EXPECT_EQ(h.engine.runtime.timeScale(), 0.0f);
    EXPECT_TRUE(h.shown("Canvas/BenzinOverPanel"));
    EXPECT_EQ(h.prefs().getInt("HangiOdul"), 1);
    EXPECT_FALSE(h.controller(0).engineRunning());
    EXPECT_TRUE(h.shown("Canvas/StartE"));
    EXPECT_FALSE(h.shown("Canvas/StopE"));
    EXPECT_EQ(h.adverts().banners, 1);
    // The engine is off, so the gauge no longer drains, paused or not.
    float left = gauge().fillAmount();
    h.steps(10);
    EXPECT_EQ(gauge().fillAmount(), left);
}

TEST_F(Throttle, EngineOffDrainsNothing) {
    // StartStop(true) switches the engine off and StartStop(false) switches it on. The throttle is
    // still held here, so the engine alone accounts for the steady gauge.
    h.gm->StartStop(true);
    float before = gauge().fillAmount();
    h.steps(120);
    EXPECT_EQ(gauge().fillAmount(), before);
}

TEST_F(Throttle, PausedGameStillDrainsWithTheEngineRunning) {
    float before = gauge().fillAmount();
    // Draining goes by frames and not by game time, so a time scale of 0 does not stop it. The
    // tolerance is smaller than one step, so even a single missed frame would show.
    h.gm->ZamanDur(0);
    h.steps(10);
    EXPECT_NEAR(gauge().fillAmount(), before - 10 * 0.000008f, 1e-6);
}

TEST(Fuel, ThrottleOnAnExactlyEmptyGaugeShowsThePanelAndPauses) {
    DrivingHarness h;
    h.start();
    h.gm->BenzinCircle->setFillAmount(0);
    // No frame is stepped here: the press itself finds the gauge at 0, shows the panel, pauses the
    // game and refuses to open the throttle.
    h.gm->BenzinAzalt(true);

    EXPECT_TRUE(h.shown("Canvas/BenzinOverPanel"));
    EXPECT_EQ(h.engine.runtime.timeScale(), 0.0f);
    EXPECT_FALSE(h.gm->GazAcik);
}

TEST(Fuel, ThrottleOnANearlyEmptyGaugeStopsTheGameOnTheFirstRunningFrame) {
    DrivingHarness h;
    h.start();
    h.gm->StartStop(true);
    // 0.05 is already under the 0.11 limit, yet the press is accepted because the gauge is not at
    // 0. The limit is applied in the frame step, and only with the engine running, so ten frames
    // with it off show no panel.
    h.gm->BenzinCircle->setFillAmount(0.05f);
    h.gm->BenzinAzalt(true);
    EXPECT_TRUE(h.gm->GazAcik);
    h.steps(10);
    EXPECT_FALSE(h.shown("Canvas/BenzinOverPanel"));

    h.gm->StartStop(false);
    int frames = 0;
    // The cap of 300 frames only keeps a failing test from looping for ever. The fuel check after
    // the loop shows that a single frame was enough.
    while (h.engine.runtime.timeScale() > 0 && frames < 300) {
        EXPECT_FALSE(h.shown("Canvas/BenzinOverPanel"));
        h.step();
        ++frames;
    }
    EXPECT_EQ(h.engine.runtime.timeScale(), 0.0f);
    EXPECT_TRUE(h.shown("Canvas/BenzinOverPanel"));
    EXPECT_FALSE(h.controller(0).engineRunning());
    // One drain step: the first frame with the engine running was the last.
    EXPECT_FLOAT_EQ(h.gm->BenzinCircle->fillAmount(), 0.05f - 0.000008f);
}

TEST(Fuel, RefillSetsNinetyPercentAndTheNormalColourOnly) {
    DrivingHarness h;
    h.start();
    h.gm->BenzinCircle->setFillAmount(0.1f);
    h.gm->BenzinCircle->color = lowFuelColor;
    h.gm->BenzinOverPanel->setActive(true);
    h.gm->ZamanDur(0);

    // Refilling touches the gauge and its colour only. Hiding the panel and letting time run again
    // are left to other calls, which is why both are set beforehand and checked afterwards.
    h.gm->BenzinEkle();
    EXPECT_FLOAT_EQ(h.gm->BenzinCircle->fillAmount(), 0.9f);
    EXPECT_EQ(h.gm->BenzinCircle->color, fullFuelColor);
    EXPECT_TRUE(h.shown("Canvas/BenzinOverPanel"));
    EXPECT_EQ(h.engine.runtime.timeScale(), 0.0f);
}

// The target-speed buttons, pressed in order; each row is one press and what it leaves.
struct Press {
    int step;
    int target;
};
struct TargetRow {
    const char* name;
    std::vector<Press> presses;
};

class SpeedFixTarget : public testing::TestWithParam<TargetRow> {};

TEST_P(SpeedFixTarget, MovesByItsStepsAndSkipsTwentyFive) {
    DrivingHarness h;
    h.start();
    for (const Press& p : GetParam().presses) {
        h.gm->HizlimKont(p.step);
        EXPECT_EQ(h.gm->HizLimit, p.target);
        EXPECT_EQ(h.gm->HizSabitText->text, std::to_string(p.target));
    }
}

// Each row starts from the target of 60. At 30 a further -5 changes nothing, but a step of -10
// does go to 20, and from there neither +5 nor -5 moves the target. There is no upper stop in the
// range tried: 75 + 100 gives 175.
INSTANTIATE_TEST_SUITE_P(
    Presses, SpeedFixTarget,
    testing::Values(
        TargetRow{"DownToThirtyAndNoFurther",
                  {{-5, 55}, {-5, 50}, {-5, 45}, {-5, 40}, {-5, 35}, {-5, 30}, {-5, 30}}},
        TargetRow{"UpWithoutLimit", {{5, 65}, {5, 70}, {5, 75}, {100, 175}, {5, 180}}},
        TargetRow{"BelowThirtyStaysThere", {{-30, 30}, {-10, 20}, {5, 20}, {-5, 20}}}),
    RowName{});

TEST(SpeedFix, ThrottleIsFullBelowOneUnderTheTarget) {
    DrivingHarness h;
    h.start();
    h.gm->HizSabitle();
    // Switching the fix on is followed by one frame before the throttle is read. The vehicle is
    // standing still, far below 59 km/h, so the throttle must be fully open.
    h.step();

    EXPECT_TRUE(h.gm->HisSabitMi);
    EXPECT_TRUE(h.gm->GazAcik);
    EXPECT_EQ(h.prefs().getFloat("GazBas"), 1.0f);
    EXPECT_EQ(h.gm->HizSabitImg->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(h.gm->HizSabitOnay->color, (Color{0, 1, 0, 1}));

    // Driven up to the target of 60: full throttle in every frame below 59 km/h, closed in
    // every frame from 59, and open again once the vehicle falls back below 59.
    ASSERT_TRUE(h.startEngine());
    // The check in each frame would also pass for a vehicle that never came near the target. These
    // counters prove that the run had all three phases: open just below 59, closed from 59, and
    // open again after falling back.
    int openNearTheTarget = 0, closedAtTheTarget = 0, openAgain = 0;
    bool reached = false;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        h.step();
        const float kmh = h.controller(0).speedKmh();
        const float throttle = h.prefs().getFloat("GazBas");
        EXPECT_EQ(throttle, kmh < 59 ? 1.0f : 0.0f) << kmh << " km/h, frame " << frame;
        openNearTheTarget += kmh >= 58 && kmh < 59 && !reached ? 1 : 0;
        closedAtTheTarget += kmh >= 59 ? 1 : 0;
        openAgain += kmh < 59 && reached ? 1 : 0;
        // This is updated last, so the frame that first reaches 59 counts as closed and only later
        // frames can count as opening again.
        reached = reached || kmh >= 59;
    }
    EXPECT_GT(openNearTheTarget, 0);
    EXPECT_GT(closedAtTheTarget, 0);
    EXPECT_GT(openAgain, 0);

    // The same call is a toggle. Switching off this way also closes the throttle and resets both
    // colours, which HizSabitFalse does not do.
    h.gm->HizSabitle();
    EXPECT_FALSE(h.gm->GazAcik);
    EXPECT_EQ(h.gm->HizSabitImg->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(h.gm->HizSabitOnay->color, lowFuelColor);
}

TEST(SpeedFix, CancelClearsOnlyTheFlag) {
    DrivingHarness h;
    h.start();
    h.gm->HizSabitle();
    h.step();
    EXPECT_EQ(h.gm->throttleOverride(), std::optional<float>(1.0f));
    h.gm->HizSabitFalse();
    // Three frames are run to show that the leftovers stay: the open throttle flag, the stored 1.0
    // and the green button are not cleaned up by a later frame step.
    h.steps(3);
    // The driving buttons go back to the pedal at once.
    EXPECT_EQ(h.gm->throttleOverride(), std::nullopt);

    EXPECT_FALSE(h.gm->HisSabitMi);
    EXPECT_TRUE(h.gm->GazAcik);
    EXPECT_EQ(h.prefs().getFloat("GazBas"), 1.0f);
    EXPECT_EQ(h.gm->HizSabitImg->color, (Color{0, 1, 0, 1}));
}

TEST(Engine, ButtonsFollowTheEngine) {
    DrivingHarness h;
    h.start();
    h.gm->StartStop(true);
    EXPECT_FALSE(h.controller(0).engineRunning());
    EXPECT_TRUE(h.shown("Canvas/StartE"));
    EXPECT_FALSE(h.shown("Canvas/StopE"));

    h.gm->StartStop(false);
    EXPECT_FALSE(h.shown("Canvas/StartE"));
    EXPECT_TRUE(h.shown("Canvas/StopE"));
    ASSERT_TRUE(h.startEngine());
}

// With the engine off the frame step leaves the stop button to whoever set it last.
TEST(Engine, StoppedEngineLeavesTheStopButtonAlone) {
    DrivingHarness h;
    h.start();
    h.gm->StartStop(true);
    // The button is shown by hand, against what StartStop(true) has just set. At 10 m/s, or 36
    // km/h, a running engine would have it hidden, so its staying visible shows that the frame
    // step did not touch it.
    h.gm->StopE->setActive(true);
    h.body(0).setVelocity({0, 0, 10});
    h.steps(5);
    EXPECT_TRUE(h.shown("Canvas/StopE"));
}

TEST(Engine, ParkingBrakeLocksTheVehicleWithNeitherButtonShown) {
    DrivingHarness h;
    h.start();
    // The engine goes off as with StartStop(true), but the start button stays hidden too, and the
    // body is frozen on top of that.
    h.gm->GameOverElfreni();

    EXPECT_FALSE(h.controller(0).engineRunning());
    EXPECT_FALSE(h.shown("Canvas/StartE"));
    EXPECT_FALSE(h.shown("Canvas/StopE"));
    EXPECT_EQ(h.body(0).constraints(), RigidBody::Constraints::FreezeAll);
}

struct GearRow {
    const char* name;
    int choice;
    bool panelShown;
    bool semiAutomatic;
};

class GearChoice : public testing::TestWithParam<GearRow> {};

TEST_P(GearChoice, ZeroIsSemiAutomaticWithThePanelAnyOtherIsNot) {
    DrivingHarness h;
    h.start();
    h.gm->GearSec(GetParam().choice);

    EXPECT_EQ(h.shown("Canvas/GearPanel"), GetParam().panelShown);
    EXPECT_EQ(h.controller(0).semiAutomatic(), GetParam().semiAutomatic);
    // The choice is stored unchanged: 2 behaves like 1 but is saved as 2.
    EXPECT_EQ(h.prefs().getInt("SeciliGear"), GetParam().choice);
}

INSTANTIATE_TEST_SUITE_P(Choices, GearChoice,
                         testing::Values(GearRow{"Zero", 0, true, true},
                                         GearRow{"One", 1, false, false},
                                         GearRow{"Two", 2, false, false}),
                         RowName{});

TEST(Horn, LoopsItsClipUntilReleased) {
    DrivingHarness h;
    h.start();
    h.gm->KornaButtonDown(4);
    EXPECT_TRUE(h.gm->SesKaynagi->isPlaying());
    EXPECT_EQ(h.gm->SesKaynagi->clip, h.gm->Sesler[4]);
    EXPECT_EQ(h.played().back(), "clip4");
    // One second of frames passes with the button held, and the sound must still be playing. On
    // release the clip is cleared as well as stopped.
    h.steps(60);
    EXPECT_TRUE(h.gm->SesKaynagi->isPlaying());

    h.gm->KornaButtonUp();
    EXPECT_FALSE(h.gm->SesKaynagi->isPlaying());
    EXPECT_EQ(h.gm->SesKaynagi->clip, nullptr);
}

TEST(ControlMode, OnlyTheThreeModesChangeIt) {
    DrivingHarness h;
    h.start();
    // A mode is set first so that the rejected values 3 and -1 have something to leave unchanged.
    // The mode is read through the class and not through one vehicle, so it is shared state, and
    // the test ends with it on touch buttons.
    h.gm->KontrolcuSec(1);
    EXPECT_EQ(VehicleController::mobileControlMode(), MobileControlMode::SteeringWheel);
    h.gm->KontrolcuSec(3);
    h.gm->KontrolcuSec(-1);
    EXPECT_EQ(VehicleController::mobileControlMode(), MobileControlMode::SteeringWheel);
    h.gm->KontrolcuSec(2);
    EXPECT_EQ(VehicleController::mobileControlMode(), MobileControlMode::Tilt);
    h.gm->KontrolcuSec(0);
    EXPECT_EQ(VehicleController::mobileControlMode(), MobileControlMode::TouchButtons);
}

}  // namespace
}  // namespace rs::test
