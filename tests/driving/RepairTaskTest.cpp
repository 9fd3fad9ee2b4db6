// Repair tasks: each from a fresh panel to exactly one mission end, on the scaled clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/driving/MissionHarness.h"

namespace rs::test {
namespace {

using Saved = std::vector<PrefEntry>;

// Mission `n` parked with its task panel open and no money yet, so each fee shows once.
class RepairTask : public testing::Test {
protected:
    void open(int n) {
        h = std::make_unique<MissionHarness>(
            Saved{{std::string(keys::SeciliGorev), n}, {std::string(keys::Para), 0}});
        h->start();
        h->parkAndPress();
        ASSERT_NE(h->openPanel(), nullptr);
        // The fee is 300 for mission 0 and 1200 for mission 3. Money starts at 0, so a test that
        // finds exactly one fee at its end has also shown that no second payment was made.
        fee = 300 * (n + 1);
    }
    bool ended() { return h->shown("Canvas/FinishPanel"); }
    TamirManager& task() { return h->task(); }
    std::unique_ptr<MissionHarness> h;
    int fee = 0;
};

// Only two different cables complete the battery. A repeat of cable 0 and a tap on number 5 each
// play clip7 like a counted tap, yet three seconds later the mission is still open.
TEST_F(RepairTask, BatteryEndsOnce1Point2SecondsAfterTheSecondDifferentCable) {
    open(0);
    task().CableBool(0);
    task().CableBool(0);
    task().CableBool(5);
    h->seconds(3);
    EXPECT_FALSE(ended());
    EXPECT_EQ(h->played(), (std::vector<std::string>{"clip10", "clip7", "clip7", "clip7"}));

    // The delay runs from the first tap that completes the pair. The taps at 0.6 s do not restart
    // it: at 1.15 s the mission is open, at 1.25 s it has ended.
    task().CableBool(1);
    h->seconds(0.6);
    task().CableBool(1);
    task().CableBool(0);
    h->seconds(0.55);
    EXPECT_FALSE(ended());
    h->seconds(0.1);
    EXPECT_TRUE(ended());
    EXPECT_EQ(h->openPanel(), nullptr);
    // The taps made at 0.6 s could schedule completions of their own, due at 1.8 s. Waiting past
    // that point shows that they add neither money nor a second banner.
    h->seconds(3);
    EXPECT_EQ(h->money(), fee);
    EXPECT_EQ(h->adverts().banners, 1);
}

// Two cable taps in one frame schedule two completions due in the same frame: one pays.
TEST_F(RepairTask, BatteryCompletionsDueInOneFramePayOnce) {
    open(0);
    task().CableBool(0);
    task().CableBool(1);
    task().CableBool(1);
    h->seconds(2);
    EXPECT_EQ(h->money(), fee);
    EXPECT_EQ(h->prefs().getInt(keys::KilitliGorev), 1);
}

// Widgets 1 to 5 are the nuts taken off and 7 to 11 the nuts put on, while 0 and 6 carry the
// animators of the outgoing and incoming wheel. Each tap schedules a follow-up 1.2 s later, so
// each wait of 1.25 s lands just after it.
TEST_F(RepairTask, TyreSwapsTheWheelAfterTheFifthNutAndEndsAfterTheEleventh) {
    open(1);
    auto nutButton = [this](int i) { return h->taskWidget(i).getComponent<Button>(); };
    auto marker = [this](int i) { return h->taskWidget(i).children().front().get(); };
    for (int i = 1; i <= 4; ++i) {
        task().LastikSok(i);
        EXPECT_FALSE(nutButton(i)->interactable);
        h->seconds(1.25);
        EXPECT_FALSE(h->taskWidget(i).activeSelf());
        EXPECT_TRUE(nutButton(i + 1)->interactable);
        EXPECT_TRUE(marker(i + 1)->activeSelf());
    }
    EXPECT_TRUE(h->taskWidget(0).activeSelf());
    EXPECT_EQ(h->taskWidget(0).getComponent<Animator>()->state(), "");

    task().LastikSok(5);
    h->seconds(1.25);
    EXPECT_EQ(h->taskWidget(0).getComponent<Animator>()->state(), "LastikGider");
    EXPECT_FALSE(h->prop(1, 0).activeSelf());
    h->seconds(1.1);
    EXPECT_FALSE(h->taskWidget(0).activeSelf());
    EXPECT_TRUE(h->taskWidget(6).activeSelf());
    EXPECT_EQ(h->taskWidget(6).getComponent<Animator>()->state(), "LastikGelir");
    // This fails only if the prop and the marker are both shown already. Either one alone may be
    // up at this point; both must be there one second later.
    EXPECT_FALSE(h->prop(1, 1).activeSelf() && marker(7)->activeSelf());
    h->seconds(1.0);
    EXPECT_TRUE(h->prop(1, 1).activeSelf());
    EXPECT_TRUE(marker(7)->activeSelf());

    // Unlike a nut being removed, a nut being fitted stays tappable until its follow-up runs. The
    // loop stops at 10 because nut 11 has no successor and ends the mission instead.
    for (int i = 7; i <= 10; ++i) {
        task().LastikTak(i);
        EXPECT_TRUE(h->taskWidget(i).getComponent<Image>()->enabled());
        EXPECT_TRUE(nutButton(i)->interactable);
        h->seconds(1.25);
        EXPECT_FALSE(nutButton(i)->interactable);
        EXPECT_TRUE(nutButton(i + 1)->interactable);
    }
    EXPECT_FALSE(ended());
    task().LastikTak(11);
    h->seconds(1.15);
    EXPECT_FALSE(ended());
    h->seconds(0.1);
    EXPECT_TRUE(ended());
    EXPECT_FALSE(h->prop(1, 3).activeSelf());
    h->seconds(2);
    EXPECT_EQ(h->money(), fee);
    // The middle term is the number of nut taps: 1 to 5 and 7 to 11.
    EXPECT_EQ(h->played().size(), 1u + 10u + 1u);
}

// A follow-up acts on the nut SayiTut names when it runs: a second tap within 1.2 s schedules
// a second follow-up for the same nut.
TEST_F(RepairTask, TyreFollowUpsActOnTheNutLastTapped) {
    open(1);
    for (int i = 1; i <= 5; ++i) {
        task().LastikSok(i);
        h->seconds(1.25);
    }
    h->seconds(2.2);
    task().LastikTak(7);
    h->seconds(0.6);
    task().LastikTak(7);
    // The first follow-up is due at 1.2 s and the second at 1.8 s. At 1.25 s nut 8 is open; at
    // 1.85 s the second has acted on nut 7 again, so nut 9 is still closed.
    h->seconds(0.65);
    EXPECT_FALSE(h->taskWidget(7).getComponent<Button>()->interactable);
    EXPECT_TRUE(h->taskWidget(8).getComponent<Button>()->interactable);
    EXPECT_FALSE(h->taskWidget(9).getComponent<Button>()->interactable);
    h->seconds(0.6);
    EXPECT_FALSE(h->taskWidget(9).getComponent<Button>()->interactable);
}

TEST_F(RepairTask, TowWinchesOnlyWhileHeldAndEndsOnceAtTheAnimationsEnd) {
    open(2);
    Animator& winch = *h->prop(2, 1).getComponent<Animator>();
    task().KancaTak();
    EXPECT_EQ(winch.state(), "AracCek");
    // Hooking up selects the winch animation but leaves it at time 0 until the button is held.
    h->seconds(1);
    EXPECT_EQ(winch.normalizedTime(), 0.0f);

    task().AracCekDown();
    EXPECT_TRUE(h->gm->SesKaynagi->loop);
    h->seconds(1);
    task().AracCekSalUp();
    EXPECT_FALSE(h->gm->SesKaynagi->loop);
    // One second of holding covers about half the animation. The value is then compared exactly
    // after three idle seconds, so any creep while released would fail; the last 1.1 s hold covers
    // the remaining half.
    float halfway = winch.normalizedTime();
    EXPECT_NEAR(halfway, 0.5f, 0.02f);
    EXPECT_GT(h->prop(2, 0).worldPosition().y, 0.5f);
    h->seconds(3);
    EXPECT_EQ(winch.normalizedTime(), halfway);
    EXPECT_FALSE(ended());

    task().AracCekDown();
    h->seconds(1.1);
    EXPECT_TRUE(ended());
    EXPECT_EQ(h->openPanel(), nullptr);
    EXPECT_EQ(h->gm->SesKaynagi->clip, nullptr);
    EXPECT_FALSE(h->gm->SesKaynagi->loop);

    // The animation ending again without its panel pays nothing.
    winch.play("AracCek");
    h->seconds(3);
    EXPECT_EQ(h->money(), fee);
}

TEST_F(RepairTask, RefuelEndsOnTheHundredthStepWithProgressKeptBetweenPresses) {
    open(3);
    Image& gauge = *h->taskWidget(0).getComponent<Image>();
    task().BenzinDoldurDown();
    h->seconds(0.95);
    EXPECT_EQ(task().SayiTut, 0);
    EXPECT_FALSE(h->gm->SesKaynagi->loop);
    // This brings the total to 10.95 s: the 1 s start delay, then 99 steps of 0.1 s, the last at
    // 10.9 s. The spare 0.05 s keeps the release clear of both the 99th and the 100th step.
    h->seconds(1 + 0.1 * 99 - 0.95 + 0.05);
    task().BenzinDoldurUp();
    EXPECT_EQ(task().SayiTut, 99);
    EXPECT_NEAR(gauge.fillAmount(), 0.99f, 1e-4);
    h->seconds(2);
    EXPECT_EQ(task().SayiTut, 99);

    task().BenzinDoldurDown();
    // A new press waits out the start delay again, so the hundredth step falls 1.1 s after it,
    // between the two checks at 1.05 s and 1.15 s.
    h->seconds(1.05);
    EXPECT_FALSE(ended());
    h->seconds(0.1);
    EXPECT_TRUE(ended());
    EXPECT_FALSE(h->prop(3, 1).activeSelf());
    EXPECT_FALSE(h->gm->SesKaynagi->loop);
    h->seconds(2);
    EXPECT_EQ(h->money(), fee);
}

// A release within the 1 s start delay withdraws the start: the pump never runs with the button
// up.
TEST_F(RepairTask, RefuelReleasedWithinItsStartDelayNeverPumps) {
    open(3);
    task().BenzinDoldurDown();
    h->seconds(0.5);
    task().BenzinDoldurUp();
    h->seconds(3);
    EXPECT_EQ(task().SayiTut, 0);
    EXPECT_FALSE(task().BlueCable);
    EXPECT_EQ(h->gm->SesKaynagi->clip, nullptr);
}

}  // namespace
}  // namespace rs::test
