// Advert controller tests: the reward table in both scenes, the slots and their reloads, the
// hand-off of reports and the banner, on the shipped scenes with a scripted network.
#include "ads/reklamkontrol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/input/Controls.h"
#include "platform/ui/Widgets.h"
#include "state/Keys.h"
#include "tests/ads/AdsHarness.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

using test::AdsHarness;
using test::RowName;
using Lines = std::vector<std::string>;

// A store value a row sets before the reward; missing ones are not written at all.
struct Stored {
    // When this is empty the key is left alone, and the test counts on the starting balance of
    // 5000.
    std::optional<int> para;
    std::optional<int> hangiOdul;
    std::optional<int> ucretTam;
};

// One case: the stored values before the reward and the money, labels and fuel expected after it.
// Empty labels skip the label check in the driving scene; the fuel default of 1 means the gauge
// must stay full.
struct RewardRow {
    const char* name;
    int scene;
    Stored before;
    int para;
    // The driving scene's finish-panel labels after the reward (FParaText, ReklamliOdulText,
    // TParatext), or the garage's money label.
    Lines labels;
    // The fuel gauge after the reward, from a full tank (driving scene only).
    float fuel = 1;
};

class RewardTable : public testing::TestWithParam<RewardRow> {};

// Runs a whole reward: load, show, report, then one frame. The money is checked on both sides of
// that frame, because the report alone must not pay; the controller pays when the frame runs.
TEST_P(RewardTable, PaysWhatTheControllersOwnSceneAndTheRewardKindSay) {
    const RewardRow& row = GetParam();
    AdsHarness h;
    reklamkontrol& adverts = h.start(row.scene);
    PrefStore& prefs = h.prefs();
    // The values are written once the scene is running, so a pass shows that the reward reads the
    // store when it is paid and not at scene start.
    if (row.before.para) {
        prefs.setInt(keys::Para, *row.before.para);
    }
    if (row.before.hangiOdul) {
        prefs.setInt(keys::HangiOdul, *row.before.hangiOdul);
    }
    if (row.before.ucretTam) {
        prefs.setInt(keys::UcretTam, *row.before.ucretTam);
    }
    // The game manager is null in the garage, where there is no gauge or reward button to prepare.
    if (adverts.gameManager != nullptr) {
        // Starting from a full gauge makes a refill visible: it sets the gauge to 0.9, which here
        // is a drop.
        adverts.gameManager->BenzinCircle->setFillAmount(1);
        adverts.gameManager->OdulBtn->interactable = true;
    }
    // Load 0 is the rewarded advert requested at scene start. The step hands it to the controller,
    // without which there would be nothing to show.
    h.network.fill(0);
    h.step();
    adverts.ShowRewardedAd();
    ASSERT_EQ(h.network.shows.size(), 1u);
    // Clears the entries so far, so that the last check finds the reward's entry and no other.
    h.logged();
    h.network.shows[0].onReward({"coins", 10});
    EXPECT_EQ(prefs.getInt(keys::Para), row.before.para.value_or(5000)) << "paid off the frame";
    h.step();

    EXPECT_EQ(prefs.getInt(keys::Para), row.para);
    if (adverts.garageManager != nullptr) {
        EXPECT_EQ(Lines{adverts.garageManager->ParaText->text}, row.labels);
    } else {
        GameManager& game = *adverts.gameManager;
        if (!row.labels.empty()) {
            EXPECT_EQ(
                (Lines{game.FParaText->text, game.ReklamliOdulText->text, game.TParatext->text}),
                row.labels);
        }
        EXPECT_FLOAT_EQ(game.BenzinCircle->fillAmount(), row.fuel);
    }
    EXPECT_EQ(h.logged(), Lines{"Rewarded ad rewarded the user. Type: coins, amount: 10."});
}

// The garage adds a flat 4000, so 7000 becomes 11,000 whatever the kind or fee. A driving reward
// of kind 0, or with no kind stored, pays the fee again: 5000 and 900 give 5,900, and the first
// label shows the doubled fee, 1,800. Near the limit, 2147480000 plus 7500 would pass 2147483647,
// so the sum stops there while the label still shows the full 15,000.
INSTANTIATE_TEST_SUITE_P(
    Adverts, RewardTable,
    testing::Values(
        RewardRow{"GarageAddsFourThousand", AdsHarness::garage, {}, 9000, {"9,000"}},
        RewardRow{"GarageReadsNoRewardKind", AdsHarness::garage, {7000, 1, 900}, 11000, {"11,000"}},
        RewardRow{"GarageStopsAtTheLargestSum",
                  AdsHarness::garage,
                  {2147483000, {}, {}},
                  2147483647,
                  {"2,147,483,647"}},
        RewardRow{"FinishPanelPaysTheFeeAgain",
                  AdsHarness::driving,
                  {5000, 0, 900},
                  5900,
                  {"1,800", "Taken", "5,900"}},
        RewardRow{"MissingKindPaysTheStoredFee",
                  AdsHarness::driving,
                  {5000, {}, 600},
                  5600,
                  {"1,200", "Taken", "5,600"}},
        RewardRow{"NoFeeEverPaidPaysNothing",
                  AdsHarness::driving,
                  {5000, {}, {}},
                  5000,
                  {"0", "Taken", "5,000"}},
        RewardRow{"FeeStopsAtTheLargestSum",
                  AdsHarness::driving,
                  {2147480000, 0, 7500},
                  2147483647,
                  {"15,000", "Taken", "2,147,483,647"}},
        RewardRow{"EmptyTankRefillsEvenAFullerGauge",
                  AdsHarness::driving,
                  {5000, 1, 900},
                  5000,
                  {},
                  0.9f},
        RewardRow{"AnyOtherKindRefills", AdsHarness::driving, {5000, 7, 900}, 5000, {}, 0.9f}),
    RowName());

TEST(RewardedSlot, ShowingWithNothingLoadedShowsNothingAndReloadsATenthOfASecondLater) {
    AdsHarness h;
    reklamkontrol& adverts = h.start(AdsHarness::garage);
    // Failing the start-up load leaves the rewarded slot empty for the show request below.
    h.network.fail(0, "No fill");
    h.step();
    EXPECT_EQ(h.logged(), (Lines{"Loading the rewarded ad.", "Loading the interstitial ad.",
                                 "error: Rewarded ad failed to load an ad with error : No fill"}));
    const size_t loads = h.network.loads.size();

    adverts.ShowRewardedAd();
    EXPECT_TRUE(h.network.shows.empty());
    // Five frames of 1/60 second make about 0.083 seconds, short of the delay; the sixth reaches
    // 0.1.
    h.steps(5);
    EXPECT_EQ(h.network.loads.size(), loads);
    EXPECT_EQ(h.logged(), Lines{});
    h.step();
    ASSERT_EQ(h.network.loads.size(), loads + 1);
    EXPECT_TRUE(h.network.loads.back().rewarded);
    EXPECT_EQ(h.network.loads.back().adUnit, "unit-rewarded");
    // The rewarded request carries no keywords although the units have one set; the interstitial
    // request does use it.
    EXPECT_TRUE(h.network.loads.back().request.keywords.empty());
    EXPECT_EQ(h.logged(), Lines{"Loading the rewarded ad."});
}

TEST(RewardedSlot, OfSeveralLoadsInFlightTheLastToCompleteStaysAndTheOthersAreReleased) {
    AdsHarness h;
    reklamkontrol& adverts = h.start(AdsHarness::garage);
    // Each show request starts its own delayed reload and none cancels another, so three requests
    // a frame apart give three more loads.
    for (int i = 0; i < 3; ++i) {
        adverts.ShowRewardedAd();
        h.step();
    }
    // Six more frames carry the last of the three requests past its delay of a tenth of a second.
    h.steps(6);
    // The creation's load, the interstitial's, and one more for each show request.
    ASSERT_EQ(h.network.loads.size(), 5u);
    using Advert = test::ScriptedAdNetwork::ScriptedAdvert;
    // The controller's pointer is of the general advert type, so the cast is needed to reach the
    // scripted advert's number.
    auto number = [&] { return static_cast<Advert&>(*adverts.rewardedAd).number; };
    // Completions land in the order they came; each replaces and releases the one before.
    auto a = h.network.fill(3);
    // Both adverts arrive before the same frame. They are handled in order, so this later one
    // stays and the one before it is released.
    auto b = h.network.fill(2);
    h.step();
    EXPECT_TRUE(a->destroyed);
    EXPECT_EQ(number(), b->number);
    auto c = h.network.fill(4);
    // This answers the oldest request, yet it stays because it completes last: the order of
    // completion decides, not the order of the requests.
    auto d = h.network.fill(0);
    h.step();
    EXPECT_TRUE(b->destroyed);
    EXPECT_TRUE(c->destroyed);
    EXPECT_EQ(number(), d->number);
    EXPECT_FALSE(d->destroyed);
}

TEST(RewardedSlot, AReportFromTheServicesThreadIsHandledOnTheFrameThread) {
    AdsHarness h;
    reklamkontrol& adverts = h.start(AdsHarness::garage);
    h.logged();
    // Joining the thread before the checks means the report has certainly been made, so the empty
    // slot below shows that it is waiting for a frame.
    std::thread service([&] { h.network.fill(0); });
    service.join();
    EXPECT_EQ(adverts.rewardedAd, nullptr);
    EXPECT_EQ(h.logged(), Lines{});

    h.step();
    EXPECT_NE(adverts.rewardedAd, nullptr);
    EXPECT_EQ(h.logged(), Lines{"Rewarded ad loaded with response : response 1"});
    adverts.ShowRewardedAd();
    ASSERT_EQ(h.network.shows.size(), 1u);
    // The reward crosses threads in the same way: the balance stays at 5000 until the step, then
    // becomes 9000.
    std::thread reward([&] { h.network.shows[0].onReward({"coins", 10}); });
    reward.join();
    EXPECT_EQ(h.prefs().getInt(keys::Para), 5000);
    h.step();
    EXPECT_EQ(h.prefs().getInt(keys::Para), 9000);
}

// The local network on its worker thread, as a player's window runs it: every answer crosses to
// the frame thread before the controllers act on it.
TEST(RewardedSlot, WithTheLocalNetworkOnItsWorkerThreadAWatchedAdvertPaysInTheGarage) {
    // Declared before the harness so that it is destroyed after it and outlives the engine that
    // uses it. It can only be created further down, because it needs the harness's runtime.
    std::unique_ptr<LocalAdNetwork> local;
    AdsHarness h;
    NetworkSettings settings;
    settings.latency = 0.01;
    LocalAdNetwork::Options threaded;
    threaded.workerThread = true;
    local = std::make_unique<LocalAdNetwork>(h.engine.runtime, settings, threaded, "");
    // Takes the place of the scripted network, and has to do so before the scene starts and its
    // controllers begin to ask for adverts and consent.
    h.engine.runtime.provide<AdService>(*local);
    h.engine.runtime.provide<ConsentService>(*local);
    reklamkontrol& adverts = h.start(AdsHarness::garage);
    // Steps frames until the condition holds, up to 5000 times. The short sleep gives the worker
    // thread real time to answer, which stepping the clock by hand does not.
    auto until = [&](auto done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            h.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    ASSERT_TRUE(until([&] { return adverts.rewardedAd != nullptr; }));
    adverts.ShowRewardedAd();
    h.step();
    EXPECT_EQ(h.prefs().getInt(keys::Para), 9000);

    // The consent form also depends on answers from the worker, so it is waited for and not
    // expected at once.
    ASSERT_TRUE(until([&] { return h.scene().find("ConsentForm") != nullptr; }));
    EXPECT_TRUE(h.engine.controls.click("ConsentForm/Consent").answered());
    EXPECT_EQ(local->consentStatus(), ConsentStatus::Obtained);
}

TEST(RewardedSlot, ReportsForAControllerWhoseSceneEndedAreDropped) {
    AdsHarness h;
    h.start(AdsHarness::garage);
    h.network.fill(0);
    h.step();
    h.adverts().ShowRewardedAd();
    ASSERT_EQ(h.network.shows.size(), 1u);
    // A copy keeps the garage's callbacks at hand after its scene has ended.
    test::ScriptedAdNetwork::Show garageShow = h.network.shows[0];

    reklamkontrol& city = h.change(AdsHarness::driving);
    // With a fee of 900 stored, a late reward that reached the driving scene's controller would
    // show up as 5900.
    h.prefs().setInt(keys::UcretTam, 900);
    h.logged();
    garageShow.onReward({"coins", 10});
    // Together with the reward above and the failure below, this covers a reward, a completed load
    // and a failed one, the last from another thread. All belong to the garage's controller and
    // must leave no trace.
    h.network.fill(1);
    std::thread late([&] { h.network.fail(0, "late"); });
    late.join();
    h.steps(3);
    EXPECT_EQ(h.prefs().getInt(keys::Para), 5000);
    EXPECT_EQ(city.gameManager->FParaText->text, "");
    EXPECT_EQ(h.logged(), Lines{});
}

TEST(RewardedSlot, TheReloadWaitsWhileTheGameIsPausedAndWhileTheAdvertIsOnScreen) {
    AdsHarness h;
    reklamkontrol& adverts = h.start(AdsHarness::driving);
    auto shown = h.network.fill(0);
    h.step();
    // An offer panel pauses the game; the player watches the advert from it.
    h.engine.runtime.setTimeScale(0);
    adverts.ShowRewardedAd();
    // The reload delay runs on game time, so 120 frames at time scale 0 do not bring it any
    // closer.
    h.steps(120);
    // These two are the loads made at scene start, one rewarded and one interstitial.
    EXPECT_EQ(h.network.loads.size(), 2u);
    EXPECT_FALSE(shown->destroyed);

    h.engine.runtime.setTimeScale(1);
    h.steps(6);
    // Due now, but the advert is still on screen: the reload waits for it to close.
    EXPECT_EQ(h.network.loads.size(), 2u);
    EXPECT_FALSE(shown->destroyed);
    h.network.shows[0].onReward({"coins", 10});
    // Closing is what lets the overdue reload go ahead: the next frame releases the shown advert
    // and requests a new one.
    h.network.shows[0].onClosed();
    h.step();
    EXPECT_TRUE(shown->destroyed);
    ASSERT_EQ(h.network.loads.size(), 3u);
    EXPECT_TRUE(h.network.loads.back().rewarded);
}

TEST(Interstitial, ShowsWhenLoadedOnEveryThirdContinueAndReloadsAfterEachRequest) {
    AdsHarness h;
    reklamkontrol& adverts = h.start(AdsHarness::driving);
    ASSERT_FALSE(h.network.loads[1].rewarded);
    EXPECT_EQ(h.network.loads[1].adUnit, "unit-interstitial");
    EXPECT_EQ(h.network.loads[1].request.keywords, std::set<std::string>{"cars"});
    h.logged();

    // With nothing loaded the request logs an error but still starts the delayed reload, which is
    // the third load expected below.
    adverts.ShowAd();
    EXPECT_EQ(h.logged(), Lines{"error: Interstitial ad is not ready yet."});
    h.steps(6);
    ASSERT_EQ(h.network.loads.size(), 3u);
    // Answers that reload and leaves the start-up request, load 1, unanswered. This is the first
    // advert filled, so its number is 1.
    h.network.fill(2);
    h.step();
    EXPECT_EQ(h.logged(), (Lines{"Loading the interstitial ad.",
                                 "Interstitial ad loaded with response : response 1"}));

    // The first two calls only count; the third shows the advert that is already loaded.
    adverts.DevamReklami();
    adverts.DevamReklami();
    EXPECT_TRUE(h.network.shows.empty());
    adverts.DevamReklami();
    EXPECT_EQ(h.network.calls.back(), "showInterstitial 1");
    EXPECT_EQ(h.logged(), Lines{"Showing interstitial ad."});
    h.network.shows[0].onClosed();
    h.steps(6);
    // Loads are recorded in their own list and not among the calls, so the release of the old
    // advert is the last call even though a new load has been made.
    EXPECT_EQ(h.network.calls.back(), "destroy 1");
    EXPECT_EQ(h.network.loads.size(), 4u);
}

TEST(Interstitial, AFailedLoadIsOneErrorEntryWithTheServicesText) {
    AdsHarness h;
    h.start(AdsHarness::garage);
    h.logged();
    h.network.fail(1, "Network error: the advert server did not answer in time.");
    h.step();
    EXPECT_EQ(h.logged(), Lines{"error: interstitial ad failed to load an ad with error : "
                                "Network error: the advert server did not answer in time."});
    // The failure leaves the slot empty, so a later show request would find nothing loaded.
    EXPECT_EQ(h.adverts().interstitial, nullptr);
}

TEST(Banner, IsReplacedByEveryShowRemovedByHideAndGoesWithItsScene) {
    AdsHarness h;
    reklamkontrol& adverts = h.start(AdsHarness::driving);
    // Starting the scene creates a banner but does not load it; the load comes with showBanner().
    EXPECT_EQ(h.network.calls, (Lines{"initialize", "createBanner unit-banner 1"}));
    h.network.calls.clear();

    adverts.showBanner();
    adverts.showBanner();
    adverts.hideBanner();
    adverts.hideBanner();
    // Each show destroys the current banner, then creates and loads the next, so the numbers go up
    // by one. The second hide repeats the destroy call for banner 3, since hiding does not check
    // whether the banner is already gone.
    EXPECT_EQ(h.network.calls,
              (Lines{"destroyBanner 1", "createBanner unit-banner 2", "loadBanner 2 cars",
                     "destroyBanner 2", "createBanner unit-banner 3", "loadBanner 3 cars",
                     "destroyBanner 3", "destroyBanner 3"}));
    // This show creates banner 4, the one the scene change has to remove.
    adverts.showBanner();
    // Cleared after the show, so that the first entry is the first call made by the scene change.
    h.network.calls.clear();
    h.change(AdsHarness::garage);
    // The city's banner and adverts go with it before the garage's controller starts.
    ASSERT_GE(h.network.calls.size(), 2u);
    EXPECT_EQ(h.network.calls[0], "destroyBanner 4");
}

}  // namespace
}  // namespace rs
