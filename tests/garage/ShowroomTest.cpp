// The showroom: carousel, owned and for-sale states, animated stat bars, money label and sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GarageHarness.h"

namespace rs::test {
namespace {

// Runs the garage scene from chosen saved values and checks what the showroom displays, stores and
// plays. A test picks a vehicle through the manager or by clicking the carousel buttons, then
// reads the saved selection, the visible vehicle, the labels and the buttons. Picking a vehicle
// stores it as the selection, but it becomes the last owned one only if the player owns it. The
// stat bars and the refreshed money label change over time, so those tests advance the clock by
// exact amounts.
constexpr const char* oncekiBtn = "Canvas/Oncekibtn";
constexpr const char* sonrakiBtn = "Canvas/Sonrakibtn";
constexpr const char* priceText = "Canvas/VehicleInfo/AracFiyatText";
constexpr const char* paraText = "Canvas/Header/ParaText";
constexpr const char* tsImg = "Canvas/VehicleInfo/TSimg";
constexpr const char* hdImg = "Canvas/VehicleInfo/Hdimg";
// Equal to the interval between two steps of a stat bar, so one frame of this length moves a
// running bar once.
constexpr double stepSeconds = 0.03;

// Differs from being shown: the play and modify buttons of an unowned vehicle are checked for
// being unclickable, not for being hidden.
bool clickable(GarageHarness& h, const std::string& path) {
    return h.widget<Button>(path).canBeClicked();
}

float fill(GarageHarness& h, const std::string& path) {
    return h.widget<Image>(path).fillAmount();
}

TEST(ShowroomCarousel, PreviousOnVehicleZeroKeepsItButShowsTheNextButton) {
    GarageHarness h;
    h.start();
    // Hidden by hand so that the call has something to change: even with no vehicle before 0, it
    // shows the next button again.
    h.at(sonrakiBtn).setActive(false);

    h.manager->OncekiBtn();

    EXPECT_EQ(h.prefs().getInt("SeciliArac"), 0);
    EXPECT_EQ(h.shownVehicles(), std::vector<int>{0});
    EXPECT_TRUE(h.shown(sonrakiBtn));
}

TEST(ShowroomCarousel, NextOnVehicleFiveKeepsIt) {
    // Vehicle 5 is saved as owned as well as selected, because start-up replaces a selection the
    // player does not own.
    GarageHarness h({{"ilkkit", 1}, {"Arac5", 1}, {"SeciliArac", 5}});
    h.start();

    h.manager->SonrakiBtn();

    EXPECT_EQ(h.prefs().getInt("SeciliArac"), 5);
    EXPECT_EQ(h.shownVehicles(), std::vector<int>{5});
    EXPECT_TRUE(h.shown(oncekiBtn));
}

// Browsing vehicles not owned writes the selection and shows prices, but leaves the last owned
// vehicle alone; each end hides its own button, so it can no longer be pressed.
TEST(ShowroomCarousel, ButtonsWalkTheSixVehiclesAndHideAtEachEnd) {
    GarageHarness h;
    h.start();
    EXPECT_FALSE(h.shown(oncekiBtn));

    // Indexed by vehicle. Vehicle 0 is owned from the start, so its price is empty; the others
    // cost 10,000 times their index.
    const char* prices[] = {"", "10,000", "20,000", "30,000", "40,000", "50,000"};
    for (int v = 1; v <= 5; ++v) {
        SCOPED_TRACE("forward to " + std::to_string(v));
        ASSERT_TRUE(h.widget<Button>(sonrakiBtn).click());
        EXPECT_EQ(h.prefs().getInt("SeciliArac"), v);
        EXPECT_EQ(h.shownVehicles(), std::vector<int>{v});
        EXPECT_EQ(h.text(priceText), prices[v]);
        EXPECT_TRUE(h.shown(oncekiBtn));
        EXPECT_EQ(h.shown(sonrakiBtn), v != 5);
    }
    // The last forward click hid this button, and a click on a hidden button reports false.
    EXPECT_FALSE(h.widget<Button>(sonrakiBtn).click());

    for (int v = 4; v >= 0; --v) {
        SCOPED_TRACE("back to " + std::to_string(v));
        ASSERT_TRUE(h.widget<Button>(oncekiBtn).click());
        EXPECT_EQ(h.prefs().getInt("SeciliArac"), v);
        EXPECT_EQ(h.shownVehicles(), std::vector<int>{v});
        EXPECT_EQ(h.text(priceText), prices[v]);
        EXPECT_TRUE(h.shown(sonrakiBtn));
        EXPECT_EQ(h.shown(oncekiBtn), v != 0);
    }
    EXPECT_FALSE(h.widget<Button>(oncekiBtn).click());
    // The walk selected five unowned vehicles, and none of them replaced vehicle 0 here.
    EXPECT_EQ(h.prefs().getInt("SonSeciliArac"), 0);
}

// The scene sets the end buttons once the start-up has settled the selection, so they are right
// for every saved selection, also one the start-up replaced.
TEST(ShowroomCarousel, EndButtonsMatchTheSavedSelectionAtStartUp) {
    struct Case {
        const char* name;
        std::vector<PrefEntry> save;
        int vehicle;
        bool previous;
        bool next;
    };
    const std::vector<PrefEntry> allOwned{{"ilkkit", 1}, {"Arac1", 1}, {"Arac2", 1},
                                          {"Arac3", 1},  {"Arac4", 1}, {"Arac5", 1}};
    // Takes the case's own entries by value and appends the ownership of vehicles 1 to 5, so the
    // shared list stays unchanged.
    auto with = [&](std::vector<PrefEntry> more) {
        more.insert(more.end(), allOwned.begin(), allOwned.end());
        return more;
    };
    // The last two cases rely on SonSeciliArac: an unowned 5 falls back to 0, and 40, which is no
    // vehicle, falls back to 5. The buttons must match the replacement and not the saved number.
    const Case cases[] = {
        {"first vehicle", with({{"SeciliArac", 0}}), 0, false, true},
        {"a middle vehicle", with({{"SeciliArac", 2}}), 2, true, true},
        {"vehicle 4", with({{"SeciliArac", 4}}), 4, true, true},
        {"last vehicle", with({{"SeciliArac", 5}}), 5, true, false},
        {"last vehicle not owned falls back to the first",
         {{"ilkkit", 1}, {"SeciliArac", 5}, {"SonSeciliArac", 0}},
         0,
         false,
         true},
        {"selection past the showroom falls back to the last",
         with({{"SeciliArac", 40}, {"SonSeciliArac", 5}}), 5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GarageHarness h(c.save);
        h.start();

        EXPECT_EQ(h.shownVehicles(), std::vector<int>{c.vehicle});
        EXPECT_EQ(h.shown(oncekiBtn), c.previous);
        EXPECT_EQ(h.shown(sonrakiBtn), c.next);
    }
}

TEST(ShowroomCarousel, DirectPickLeavesTheCarouselButtonsUntilTheyAreRefreshed) {
    struct Case {
        int vehicle;
        bool previous;
        bool next;
    };
    const Case cases[] = {{0, false, true}, {3, true, true}, {5, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("vehicle " + std::to_string(c.vehicle));
        GarageHarness h({{"ilkkit", 1}, {"SeciliArac", 2}, {"Arac2", 1}});
        h.start();
        // Both buttons start in the opposite of their right state. For vehicle 3 both are hidden,
        // so the pick must leave them hidden and the refresh must show both. Starting from the
        // right state would prove neither.
        h.at(oncekiBtn).setActive(!c.previous);
        h.at(sonrakiBtn).setActive(!c.next);

        h.manager->AracMagaza(c.vehicle);
        EXPECT_EQ(h.shownVehicles(), std::vector<int>{c.vehicle});
        EXPECT_EQ(h.shown(oncekiBtn), !c.previous);
        EXPECT_EQ(h.shown(sonrakiBtn), !c.next);

        h.manager->OncekiVeSonrakiKapatici();
        EXPECT_EQ(h.shown(oncekiBtn), c.previous);
        EXPECT_EQ(h.shown(sonrakiBtn), c.next);
    }
}

TEST(ShowroomVehicleState, UnownedVehicleFourIsForSaleAtFortyThousand) {
    GarageHarness h;
    h.start();
    // Drops whatever start-up played, so the list compared below holds just the sounds of this
    // pick.
    h.played().clear();

    h.manager->AracMagaza(4);

    EXPECT_EQ(h.played(), std::vector<std::string>{"Click"});
    EXPECT_EQ(h.prefs().getInt("SeciliArac"), 4);
    EXPECT_EQ(h.shownVehicles(), std::vector<int>{4});
    EXPECT_EQ(h.text("Canvas/VehicleInfo/AracName"), "Mers-d Van");
    EXPECT_EQ(h.text(priceText), "40,000");
    EXPECT_TRUE(h.shown("Canvas/BuyBtn"));
    EXPECT_FALSE(clickable(h, "Canvas/PlayBtn"));
    EXPECT_FALSE(clickable(h, "Canvas/ModifyBTN"));
    // The selection moved to 4 while the last owned vehicle stayed 0, which is what start-up falls
    // back to if 4 is never bought.
    EXPECT_EQ(h.prefs().getInt("SonSeciliArac"), 0);
}

TEST(ShowroomVehicleState, OwnedVehicleClearsThePriceAndBecomesTheLastOwned) {
    GarageHarness h({{"ilkkit", 1}, {"Arac3", 1}});
    h.start();
    // Passing through an unowned vehicle first sets a price, shows the buy button and disables
    // play and modify, so the pick of vehicle 3 has something to undo.
    h.manager->AracMagaza(4);

    h.manager->AracMagaza(3);

    EXPECT_EQ(h.text(priceText), "");
    EXPECT_FALSE(h.shown("Canvas/BuyBtn"));
    EXPECT_TRUE(clickable(h, "Canvas/PlayBtn"));
    EXPECT_TRUE(clickable(h, "Canvas/ModifyBTN"));
    EXPECT_EQ(h.prefs().getInt("SonSeciliArac"), 3);
}

// Vehicle 3's top speed is 0.8 and vehicle 1's is 0.5.
TEST(ShowroomStatBars, MovingBarStepsOneHundredthEveryThirtyMilliseconds) {
    GarageHarness h({{"ilkkit", 1}, {"Arac3", 1}, {"SeciliArac", 3}});
    h.start();

    h.manager->AracMagaza(1);
    EXPECT_NEAR(fill(h, tsImg), 0.79f, 1e-5f) << "the first step runs with the pick";
    // Frame time adds up across frames: 0.02 is too short for a step, and the next 0.01 completes
    // the 0.03.
    h.step(0.02);
    EXPECT_NEAR(fill(h, tsImg), 0.79f, 1e-5f);
    h.step(0.01);
    EXPECT_NEAR(fill(h, tsImg), 0.78f, 1e-5f);
    // Five more steps of 0.01 take the bar from 0.78 to 0.73.
    for (int i = 0; i < 5; ++i) {
        h.step(stepSeconds);
    }
    EXPECT_NEAR(fill(h, tsImg), 0.73f, 1e-5f);
}

// The bar stops once its value rounded to tenths meets the target, short of the target itself;
// after that nothing moves it any more.
TEST(ShowroomStatBars, BarStopsShortOfItsTargetAndItsSequenceEnds) {
    struct Case {
        const char* name;
        int from;
        int to;
        float stopsAt;
    };
    // Going down, 0.54 is the first value that rounds to 0.5; going up, the bar ends at 0.76,
    // which rounds to 0.8. Both take 26 steps, well within the 60 frames run below.
    const Case cases[] = {{"down from 0.8 to 0.5", 3, 1, 0.54f},
                          {"up from 0.5 to 0.8", 1, 3, 0.76f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GarageHarness h({{"ilkkit", 1}, {"Arac1", 1}, {"Arac3", 1}, {"SeciliArac", c.from}});
        h.start();

        h.manager->AracMagaza(c.to);
        for (int i = 0; i < 60; ++i) {
            h.step(stepSeconds);
        }
        EXPECT_NEAR(fill(h, tsImg), c.stopsAt, 1e-4f);

        // Moves the bar far from its target by hand. A sequence still running would step it during
        // the next second, which is time for about 33 steps.
        h.widget<Image>(tsImg).setFillAmount(0.1f);
        h.run(1.0);
        EXPECT_EQ(fill(h, tsImg), 0.1f);
    }
}

// Vehicle 1's handling, 0.75, is never met by the tenths test; vehicle 0's is 0.5.
TEST(ShowroomStatBars, HandlingOfVehicleOneHoversUntilTheNextVehicleStopsIt) {
    GarageHarness h({{"ilkkit", 1}, {"Arac1", 1}});
    h.start();

    h.manager->AracMagaza(1);
    // From 0.5 the bar needs 25 steps, or 0.75 seconds, to reach 0.75. Tenths give 0.7 or 0.8 and
    // never 0.75, so it goes on stepping back and forth, and the tolerance below allows one step
    // either way.
    h.run(2.0);
    EXPECT_NEAR(fill(h, hdImg), 0.75f, 0.0101f);

    h.widget<Image>(hdImg).setFillAmount(0.3f);
    h.step(stepSeconds);
    EXPECT_NEAR(fill(h, hdImg), 0.31f, 1e-5f) << "the hovering sequence is still running";

    // A second sequence left running would move the bar twice as fast.
    h.manager->AracMagaza(0);
    // The new pick takes its first step at once, from 0.31 towards vehicle 0's 0.5.
    EXPECT_NEAR(fill(h, hdImg), 0.32f, 1e-5f);
    for (int i = 0; i < 3; ++i) {
        h.step(stepSeconds);
    }
    // Three steps of one sequence give 0.35; with the old one still running as well, the bar would
    // be at 0.38.
    EXPECT_NEAR(fill(h, hdImg), 0.35f, 1e-5f);
}

TEST(ShowroomMoney, StartUpGroupsMoneyInThePlayersCultureWhileTheRefreshShowsBareDigits) {
    struct Case {
        const char* culture;
        const char* grouped;
    };
    const Case cases[] = {{"en-US", "12,345"}, {"de-DE", "12.345"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.culture);
        GarageHarness h({{"ilkkit", 1}, {"Para", 12345}}, c.culture);
        h.start();
        EXPECT_EQ(h.text(paraText), c.grouped);

        // The refresh is delayed: the label is unchanged after 0.09 seconds and rewritten by 0.11,
        // this time without the culture's separator.
        h.manager->ParaYazdir();
        h.step(0.09);
        EXPECT_EQ(h.text(paraText), c.grouped);
        h.step(0.02);
        EXPECT_EQ(h.text(paraText), "12345");
    }
}

TEST(ShowroomSound, SesCalPlaysTheClipOnTheGarageSource) {
    GarageHarness h;
    h.start();
    h.played().clear();

    h.manager->SesCal(1);

    EXPECT_EQ(h.played(), std::vector<std::string>{"PurchaseDone"});
    EXPECT_TRUE(h.widget<AudioSource>("Audio/Seskaynagi").isPlaying());
}

TEST(ShowroomSound, SoundIndexOutsideTheListIsLoggedAndSkipped) {
    GarageHarness h;
    h.start();
    h.played().clear();

    h.manager->SesCal(5);
    h.manager->SesCal(-1);

    EXPECT_TRUE(h.played().empty());
    EXPECT_FALSE(h.widget<AudioSource>("Audio/Seskaynagi").isPlaying());
    // Each of the two bad indexes, one too high and one negative, logs its own error.
    EXPECT_EQ(h.capture.errors().size(), 2u);
}

}  // namespace
}  // namespace rs::test
