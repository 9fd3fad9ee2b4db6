// The local advert network: an advertising and consent service that behaves like a real one,
// with no network at all.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdService.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/ConsentFile.h"
#include "platform/ads/ConsentService.h"
#include "platform/ads/Deliveries.h"
#include "platform/core/Scene.h"

namespace rs {

class Runtime;

// Requests are answered after the latency: an error at the failure rate (its text one of a few a
// real service gives), else an advert at the fill rate, else "no fill". The outcome is drawn from
// the run's generator when the request is made, so a seeded run meets the same failures. A
// full-screen advert holds the scene (Runtime::holdScene) while its card is up: it plays for its
// length, pays a rewarded advert's reward as it ends, and goes when its close button is pressed.
// A banner is a strip at the top of the screen. The consent status is "required" under the EEA
// debug geography until the player answers the form, "obtained" after; the answer is kept in a
// file of its own (ConsentFile), never in the game's save.
class LocalAdNetwork : public AdService, public ConsentService {
public:
    struct Options {
        // Answers in wall time on a worker thread (a player's window), else after the latency
        // counted in frames (headless runs, pictures, tests), so a run repeats exactly.
        bool workerThread = false;
        // A full-screen advert shows its card for its length and waits for its close button (in
        // a window); else it is over the moment it shows, its reward paid (headless).
        bool cards = false;
    };

    // Joins the runtime's input stage, where it delivers on the frame clock and plays its card,
    // so it must outlive the runtime: declare it before the engine. `consentFile` empty keeps
    // the consent answer in memory.
    LocalAdNetwork(Runtime& runtime, NetworkSettings settings, Options options,
                   std::string consentFile);
    ~LocalAdNetwork() override;

    void initialize(std::function<void()> done) override;
    void loadRewarded(const std::string& adUnit, const AdRequest& request,
                      LoadCompletion done) override;
    void loadInterstitial(const std::string& adUnit, const AdRequest& request,
                          LoadCompletion done) override;
    bool canShow(const Advert& advert) const override;
    void showRewarded(Advert& advert, RewardHandler onReward, Closed onClosed) override;
    void showInterstitial(Advert& advert, Closed onClosed) override;
    void destroy(Advert& advert) override;
    std::optional<std::string> responseInfo(const Advert& advert) const override;
    std::shared_ptr<BannerView> createBanner(const std::string& adUnit, BannerSize size,
                                             BannerPosition position) override;
    void loadBanner(BannerView& view, const AdRequest& request) override;
    void destroyBanner(BannerView& view) override;

    void update(const ConsentRequest& request, Done done) override;
    bool isConsentFormAvailable() const override;
    ConsentStatus consentStatus() const override;
    void loadConsentForm(FormLoaded done) override;
    void showConsentForm(ConsentForm& form, Done done) override;

    // Adverts loaded and not released yet.
    int advertsHeld() const { return held_.load(); }
    // Frames from a request to its answer on the frame clock.
    std::uint64_t latencyFrames() const { return deliveries_.latencyFrames(); }

private:
    struct LocalAdvert;
    struct LocalBanner;
    struct LocalForm;
    struct Card {
        std::shared_ptr<LocalAdvert> advert;
        RewardHandler onReward;
        Closed onClosed;
        AdCardView view;
        double played = 0;
        bool over = false;
    };

    // The input stage's share of the network: the frame clock, banners due, the card.
    class Tick : public FrameSystem {
    public:
        explicit Tick(LocalAdNetwork& network) : network_(network) {}
        void runFrame(Scene& scene) override;

    private:
        LocalAdNetwork& network_;
    };

    // What a request meets, drawn when it is made: one of `failures` at the failure rate, else
    // "no fill" at the rest of the fill rate where a request can go unfilled, else none.
    std::optional<std::string> drawFailure(std::span<const char* const> failures,
                                           bool canGoUnfilled);
    void load(bool rewarded, const std::string& adUnit, const AdRequest& request,
              LoadCompletion done);
    void show(Advert& advert, RewardHandler onReward, Closed onClosed);
    void play(double seconds);
    void closeCard(bool dismissed);
    void release(LocalAdvert& advert);
    void showDueBanners(Scene& scene);
    void answerForm(ConsentAnswer answer, bool dismissed);

    Runtime& runtime_;
    NetworkSettings settings_;
    Options options_;
    ConsentFile consentFile_;
    Tick tick_{*this};
    std::atomic<int> held_{0};
    int adverts_ = 0;
    std::optional<Card> card_;

    std::mutex bannersMutex_;
    std::vector<std::weak_ptr<LocalBanner>> dueBanners_;

    mutable std::mutex consentMutex_;
    bool consentUpdated_ = false;
    DebugGeography geography_ = DebugGeography::Disabled;
    ConsentAnswer answer_ = ConsentAnswer::None;
    OverlayAnchor* form_ = nullptr;
    Done formDone_;

    // Last, so the worker stops before anything its answers reach goes.
    Deliveries deliveries_;
};

}  // namespace rs
