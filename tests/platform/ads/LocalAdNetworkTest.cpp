// Local advert network tests: loads and their rates, the clocks, the advert card and banners.
#include "platform/ads/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/input/Controls.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/ads/NetworkHarness.h"

namespace rs {
namespace {

using test::Loaded;
using test::NetworkHarness;

// Leaves every other setting at its default, the latency among them, so tests ask the network for
// its latency in frames and do not assume a number.
NetworkSettings rates(double failureRate, double fillRate) {
    NetworkSettings s;
    s.failureRate = failureRate;
    s.fillRate = fillRate;
    return s;
}

// Every row keeps both rates at 0 or 1, which makes the outcome certain whatever the seed. A rate
// in between would tie the exact count in `adverts` to the random sequence.
struct RateRow {
    const char* name;
    double failureRate;
    double fillRate;
    int adverts;
    // The error texts the failed loads may carry.
    std::set<std::string> errors;
};

class RequestRates : public testing::TestWithParam<RateRow> {};

TEST_P(RequestRates, EveryLoadMeetsAnAdvertOrAnErrorText) {
    const RateRow& row = GetParam();
    NetworkHarness n(rates(row.failureRate, row.fillRate));
    std::vector<Loaded> loaded;
    for (int i = 0; i < 20; ++i) {
        n.loadRewarded(loaded);
    }
    // All twenty loads were asked for before the first frame, so one latency's worth of frames
    // brings every answer. Waiting once per load is not needed.
    n.h.steps(static_cast<int>(n.network->latencyFrames()));
    ASSERT_EQ(loaded.size(), 20u);
    int adverts = 0;
    std::set<std::string> errors;
    for (const Loaded& l : loaded) {
        // Exactly one of the two must be set. An advert without an error compares false with true
        // and passes; both set gives false and false, neither gives true and true, and each of
        // those fails.
        EXPECT_NE(l.advert == nullptr, !l.error.has_value());
        adverts += l.advert != nullptr;
        if (l.error) {
            errors.insert(*l.error);
        }
    }
    EXPECT_EQ(adverts, row.adverts);
    // None of the adverts was shown or destroyed, so the network must still count each one it
    // handed out.
    EXPECT_EQ(n.network->advertsHeld(), row.adverts);
    // Checks one way only: a text outside the row's set fails, but a text that never came up does
    // not, since twenty failures need not draw all three.
    for (const std::string& text : errors) {
        EXPECT_EQ(row.errors.count(text), 1u) << text;
    }
    // Closes the gap left by the loop above, which passes when no error came at all: a row that
    // lists texts must have met at least one.
    EXPECT_EQ(errors.empty(), row.errors.empty());
}

// AllFail keeps the fill rate at 1 and still expects no advert, so a failure takes precedence over
// a fill.
INSTANTIATE_TEST_SUITE_P(
    LocalAdNetwork, RequestRates,
    testing::Values(RateRow{"AllFill", 0, 1, 20, {}},
                    RateRow{"NoneFill", 0, 0, 0, {"No fill: no advert matched the request."}},
                    RateRow{"AllFail",
                            1,
                            1,
                            0,
                            {"Network error: the advert server did not answer in time.",
                             "Internal error: the advert server's answer could not be read.",
                             "Invalid request: the advert server refused the request."}}),
    test::RowName());

TEST(LocalAdNetworkClock, HeadlessAnswersComeAfterTheLatencyInFramesAndASeedRepeatsThem) {
    // Each call builds a fresh harness, which reseeds the runtime before it creates the network,
    // so nothing drawn in one run can shift the next.
    auto outcomes = [](std::uint64_t seed) {
        NetworkSettings s = rates(0.3, 0.6);
        s.latency = 0.5;
        NetworkHarness n(s, {}, {}, seed);
        // Headless latency is counted in frames at 60 to the second: 0.5 s gives 30. After 29
        // steps nothing may have arrived, and the next step is the one that brings the answers.
        EXPECT_EQ(n.network->latencyFrames(), 30u);
        std::vector<Loaded> loaded;
        for (int i = 0; i < 12; ++i) {
            n.loadRewarded(loaded);
        }
        n.h.steps(29);
        EXPECT_TRUE(loaded.empty());
        n.h.step();
        std::string seen;
        for (const Loaded& l : loaded) {
            // Keeps the whole error text and the order of arrival, so two runs compare equal only
            // if every load ended the same way in the same place.
            seen += l.advert ? "advert " : *l.error + " ";
        }
        return seen;
    };
    const std::string first = outcomes(42);
    EXPECT_NE(first.find("advert"), std::string::npos) << first;
    EXPECT_NE(first.find("error"), std::string::npos) << first;
    EXPECT_EQ(outcomes(42), first);
    // Both seeds are fixed, so the result does not vary between runs. A change in how many random
    // numbers a load draws, or in what order, can alter both strings.
    EXPECT_NE(outcomes(43), first);
}

TEST(LocalAdNetworkClock, AWorkerThreadAnswersInWallTimeOnItsOwnThread) {
    NetworkSettings s;
    s.latency = 0.02;
    LocalAdNetwork::Options threaded;
    threaded.workerThread = true;
    NetworkHarness n(s, threaded);
    std::mutex mutex;
    std::condition_variable answered;
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 3; ++i) {
        // No frame is stepped in this test: the 20 ms latency runs in real time, and the callbacks
        // arrive while the test thread sleeps in the wait below.
        n.network->loadInterstitial("unit-interstitial", {},
                                    [&](std::shared_ptr<Advert> advert, std::optional<AdError>) {
                                        EXPECT_NE(advert, nullptr);
                                        // The vector is filled from another thread and read by the
                                        // wait's condition, so both sides must hold the same
                                        // mutex.
                                        std::lock_guard lock(mutex);
                                        threads.push_back(std::this_thread::get_id());
                                        answered.notify_all();
                                    });
    }
    std::unique_lock lock(mutex);
    // The condition is tested before sleeping, so answers that came before the wait still count.
    // Ten seconds is only the limit for a failing run; the third answer ends the wait early.
    ASSERT_TRUE(
        answered.wait_for(lock, std::chrono::seconds(10), [&] { return threads.size() == 3; }));
    for (std::thread::id id : threads) {
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(LocalAdNetworkClock, AnswersStillInFlightWhenTheNetworkGoesAreDropped) {
    // Atomic because the callback would run on the worker thread, and outside the block so that it
    // outlives the network.
    std::atomic<int> answers = 0;
    {
        NetworkSettings s;
        // A minute's latency keeps the answer pending when the block ends. Destroying the network
        // must then discard the load, neither waiting the minute out nor answering early.
        s.latency = 60;
        LocalAdNetwork::Options threaded;
        threaded.workerThread = true;
        NetworkHarness n(s, threaded);
        n.network->loadRewarded(
            "unit-rewarded", {},
            [&](std::shared_ptr<Advert>, std::optional<AdError>) { ++answers; });
    }
    EXPECT_EQ(answers, 0);
}

// A full-screen advert in a window: a card over a scene that stands still until it is closed.
class AdvertCard : public testing::Test {
protected:
    static LocalAdNetwork::Options cards() {
        LocalAdNetwork::Options o;
        o.cards = true;
        return o;
    }
    static NetworkSettings twoSeconds() {
        NetworkSettings s;
        s.advertSeconds = 2;
        s.rewardType = "coins";
        s.rewardAmount = 12;
        return s;
    }

    // Before the network: a card still up when the test ends closes as the scene goes.
    std::vector<std::string> events;
    NetworkHarness n{twoSeconds(), cards()};

    // Looks the text up anew on each call and dereferences without a check, so call it only while
    // the card is in the scene.
    Text& countdown() { return *n.h.scene().find("AdCard/Countdown")->getComponent<Text>(); }
};

TEST_F(AdvertCard, HoldsTheSceneWhileItPlaysPaysAsItEndsAndGoesWithItsCloseButton) {
    std::shared_ptr<Advert> advert = n.loaded();
    ASSERT_NE(advert, nullptr);
    // The card must ignore the time scale. If it followed the game's clock at half speed, the
    // two-second advert would need 240 frames, not the 120 stepped below.
    n.h.runtime().setTimeScale(0.5f);
    const double gameTime = n.h.runtime().time();
    n.network->showRewarded(
        *advert,
        [&](Reward r) {
            events.push_back("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
        },
        [&] { events.push_back("closed"); });
    EXPECT_TRUE(n.h.runtime().sceneHeld());
    EXPECT_TRUE(n.shown("AdCard"));
    EXPECT_EQ(countdown().text, "2");
    EXPECT_FALSE(n.shown("AdCard/Close"));
    // The button already exists while the advert plays but is not shown, so a click is refused and
    // cannot cut the advert short.
    EXPECT_EQ(n.h.engine.controls.click("AdCard/Close").reason, "hidden");
    EXPECT_FALSE(n.network->canShow(*advert));

    n.h.steps(60);
    EXPECT_EQ(countdown().text, "1");
    // 60 and 59 make 119 frames, one short of two seconds, so no reward is due yet. The 120th
    // frame pays it, while the card is still open.
    n.h.steps(59);
    EXPECT_TRUE(events.empty());
    n.h.step();
    EXPECT_EQ(events, std::vector<std::string>{"reward coins 12"});
    EXPECT_TRUE(n.shown("AdCard/Close"));
    // Half a second past the end the scene is still held: the card waits for its button and does
    // not close by itself.
    n.h.steps(30);
    EXPECT_TRUE(n.h.runtime().sceneHeld());
    // The scene had no frame all this while, and its clock stood still.
    EXPECT_EQ(n.h.runtime().time(), gameTime);
    // The hold is separate from the time scale, so the game's own value is intact when the scene
    // goes on.
    EXPECT_EQ(n.h.runtime().timeScale(), 0.5f);

    EXPECT_TRUE(n.h.engine.controls.click("AdCard/Close").answered());
    EXPECT_EQ(events, (std::vector<std::string>{"reward coins 12", "closed"}));
    EXPECT_FALSE(n.h.runtime().sceneHeld());
    // The click hides the card and runs the closed callback at once, but the object leaves the
    // scene only with the next frame.
    EXPECT_FALSE(n.shown("AdCard"));
    n.h.step();
    EXPECT_EQ(n.h.scene().find("AdCard"), nullptr);
    EXPECT_GT(n.h.runtime().time(), gameTime);
}

TEST_F(AdvertCard, AnAdvertReleasedWhileOnScreenGoesOnlyOnceItCloses) {
    std::shared_ptr<Advert> advert = n.loaded(false);
    ASSERT_NE(advert, nullptr);
    EXPECT_EQ(n.network->advertsHeld(), 1);
    n.network->showInterstitial(*advert, [&] { events.push_back("closed"); });
    n.network->destroy(*advert);
    // Destroying an advert that is on screen only marks it to go: the count stays at 1 until the
    // card closes, then drops to 0.
    EXPECT_EQ(n.network->advertsHeld(), 1);
    EXPECT_TRUE(n.shown("AdCard"));

    n.h.steps(120);
    EXPECT_EQ(countdown().text, "");
    ASSERT_TRUE(n.h.engine.controls.click("AdCard/Close").answered());
    EXPECT_EQ(n.network->advertsHeld(), 0);
    // Destroying it again must change nothing; the count stays at 0 and does not go negative.
    n.network->destroy(*advert);
    EXPECT_EQ(n.network->advertsHeld(), 0);
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
}

TEST_F(AdvertCard, AnAdvertThatCannotBeShownClosesAtOnceUnpaid) {
    std::shared_ptr<Advert> first = n.loaded();
    std::shared_ptr<Advert> second = n.loaded();
    n.network->showRewarded(
        *first, [&](Reward) { events.push_back("first reward"); },
        [&] { events.push_back("first closed"); });
    // One full-screen advert at a time, and a rewarded advert is no interstitial.
    n.network->showRewarded(
        *second, [&](Reward) { events.push_back("second reward"); },
        [&] { events.push_back("second closed"); });
    n.network->showInterstitial(*second, [&] { events.push_back("second closed again"); });
    EXPECT_EQ(events, (std::vector<std::string>{"second closed", "second closed again"}));
    // Being refused does not use an advert up. The answer is true even with the first card still
    // open, so it speaks of the advert and not of whether the screen is free.
    EXPECT_TRUE(n.network->canShow(*second));
}

TEST(HeadlessAdvert, IsOverTheMomentItShowsRewardFirst) {
    NetworkHarness n;
    std::shared_ptr<Advert> advert = n.loaded();
    ASSERT_NE(advert, nullptr);
    std::vector<std::string> events;
    // Without cards the whole showing happens inside this call: the reward, then the closing, with
    // no frame stepped and no object added to the scene.
    n.network->showRewarded(
        *advert, [&](Reward r) { events.push_back("reward " + r.type); },
        [&] { events.push_back("closed"); });
    EXPECT_EQ(events, (std::vector<std::string>{"reward coins", "closed"}));
    EXPECT_FALSE(n.h.runtime().sceneHeld());
    EXPECT_EQ(n.h.scene().find("AdCard"), nullptr);
    EXPECT_FALSE(n.network->canShow(*advert));
}

TEST(Banner, IsAStripAtTheTopOnceLoadedAndGoesForGoodWhenDestroyed) {
    NetworkHarness n;
    std::shared_ptr<BannerView> view =
        n.network->createBanner("unit-banner", BannerSize::Standard, BannerPosition::Top);
    n.network->loadBanner(*view, {});
    // Stops one frame before the answer is due, so the strip must appear on exactly the next step.
    n.h.steps(static_cast<int>(n.network->latencyFrames()) - 1);
    EXPECT_FALSE(n.shown("AdBanner"));
    n.h.step();
    ASSERT_TRUE(n.shown("AdBanner"));
    const Rect strip = n.h.scene().find("AdBanner")->getComponent<Image>()->rect;
    EXPECT_EQ(strip.y, 0);
    EXPECT_LT(strip.h, 100);

    n.network->destroyBanner(*view);
    EXPECT_FALSE(n.shown("AdBanner"));
    n.network->destroyBanner(*view);
    // A destroyed view ignores a new load. The extra frame in the wait gives a stray answer time
    // to show itself before the check.
    n.network->loadBanner(*view, {});
    n.h.steps(static_cast<int>(n.network->latencyFrames()) + 1);
    EXPECT_EQ(n.h.scene().find("AdBanner"), nullptr);

    // Destroyed while still loading: it never shows.
    std::shared_ptr<BannerView> next =
        n.network->createBanner("unit-banner", BannerSize::Standard, BannerPosition::Top);
    n.network->loadBanner(*next, {});
    n.network->destroyBanner(*next);
    n.h.steps(static_cast<int>(n.network->latencyFrames()) + 1);
    EXPECT_EQ(n.h.scene().find("AdBanner"), nullptr);
}

TEST(Banner, GoesWithTheSceneItWasShownIn) {
    NetworkHarness n;
    std::shared_ptr<BannerView> view =
        n.network->createBanner("unit-banner", BannerSize::Standard, BannerPosition::Top);
    n.network->loadBanner(*view, {});
    n.h.steps(static_cast<int>(n.network->latencyFrames()));
    ASSERT_TRUE(n.shown("AdBanner"));
    n.h.runtime().addScene(
        1, "road", std::make_unique<test::CodeScene>([](Scene& s) { s.addObject("Road"); }));
    // Makes the frame wait for the asynchronous scene load, so the single step below is enough to
    // complete the change of scene.
    n.h.runtime().setFramesWaitForLoads(true);
    n.h.runtime().loadSceneAsync(1);
    n.h.step();
    EXPECT_EQ(n.h.scene().find("AdBanner"), nullptr);
    // The view outlives the strip that went with its scene, so destroying it must cope with a
    // missing object, and a later load must not put a strip into the new scene.
    n.network->destroyBanner(*view);
    n.network->loadBanner(*view, {});
    n.h.steps(static_cast<int>(n.network->latencyFrames()) + 1);
    EXPECT_EQ(n.h.scene().find("AdBanner"), nullptr);
}

}  // namespace
}  // namespace rs
