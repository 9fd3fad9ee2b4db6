// The local advert network: adverts, their card, and banners.
#include "platform/ads/LocalAdNetwork.h"

#include <utility>

#include "platform/core/Runtime.h"

namespace rs {

namespace {

// The errors a real advertising service answers with.
constexpr const char* advertFailures[] = {
    "Network error: the advert server did not answer in time.",
    "Internal error: the advert server's answer could not be read.",
    "Invalid request: the advert server refused the request.",
};
constexpr const char* noFill = "No fill: no advert matched the request.";

// The keywords come from a set, so they are listed in sorted order whatever order they were added
// in: "b" and "a" give "a, b".
std::string keywordsOf(const AdRequest& request) {
    std::string text;
    for (const std::string& keyword : request.keywords) {
        text += text.empty() ? keyword : ", " + keyword;
    }
    return text.empty() ? "none" : text;
}

}  // namespace

// It can share itself so that show(), which gets a plain reference, can keep the advert alive
// while its card is up. `released` is apart from the state, because an advert may be released
// whether or not it was shown.
struct LocalAdNetwork::LocalAdvert : Advert, std::enable_shared_from_this<LocalAdvert> {
    enum class State { Loaded, OnScreen, Shown };

    LocalAdvert(bool isRewarded, std::string unit, std::string text)
        : rewarded(isRewarded), adUnit(std::move(unit)), response(std::move(text)) {}

    bool rewarded;
    std::string adUnit;
    std::string response;
    State state = State::Loaded;
    bool released = false;
    bool releaseOnClose = false;
};

// A view loads once at most: Empty, Loading, Shown, then Destroyed, which can also come early.
// `strip` is a borrowed pointer and must be cleared when the overlay goes.
struct LocalAdNetwork::LocalBanner : BannerView, std::enable_shared_from_this<LocalBanner> {
    enum class State { Empty, Loading, Shown, Destroyed };

    explicit LocalBanner(std::string unit) : adUnit(std::move(unit)) {}

    std::string adUnit;
    State state = State::Empty;
    OverlayAnchor* strip = nullptr;
};

// Members are initialised in the order the class declares them, so the consent file exists before
// `answer_` is read from it.
LocalAdNetwork::LocalAdNetwork(Runtime& runtime, NetworkSettings settings, Options options,
                               std::string consentFile)
    : runtime_(runtime),
      settings_(std::move(settings)),
      options_(options),
      consentFile_(std::move(consentFile), runtime.log()),
      answer_(consentFile_.read()),
      deliveries_(options.workerThread ? Deliveries::Clock::Worker : Deliveries::Clock::Frames,
                  settings_.latency) {
    runtime_.addFrameSystem(FrameStage::Input, tick_);
}

LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::Tick::runFrame(Scene& scene) {
    // The order matters on the frame clock: answers run first, so a banner that comes due in this
    // frame is put on screen in the same frame.
    network_.deliveries_.frame();
    network_.showDueBanners(scene);
    network_.play(network_.runtime_.unscaledDeltaTime());
}

std::optional<std::string> LocalAdNetwork::drawFailure(std::span<const char* const> failures,
                                                       bool canGoUnfilled) {
    Random& random = runtime_.random();
    // The fill is drawn only among requests that did not fail. If draws are spread evenly from 0
    // to 1, a failure rate of 0.2 and a fill rate of 0.5 give 20% errors, 40% no fill and 40%
    // adverts.
    if (random.unit() < settings_.failureRate) {
        return failures[static_cast<size_t>(
            random.range(0, static_cast<int>(failures.size()) - 1))];
    }
    if (canGoUnfilled && !(random.unit() < settings_.fillRate)) {
        return noFill;
    }
    return std::nullopt;
}

void LocalAdNetwork::initialize(std::function<void()> done) {
    deliveries_.after(std::move(done));
}

void LocalAdNetwork::loadRewarded(const std::string& adUnit, const AdRequest& request,
                                  LoadCompletion done) {
    load(true, adUnit, request, std::move(done));
}

void LocalAdNetwork::loadInterstitial(const std::string& adUnit, const AdRequest& request,
                                      LoadCompletion done) {
    load(false, adUnit, request, std::move(done));
}

void LocalAdNetwork::load(bool rewarded, const std::string& adUnit, const AdRequest& request,
                          LoadCompletion done) {
    // Drawn here on the frame thread and not in the answer, which may run on the worker: the
    // generator stays on one thread and is used in the order of the requests.
    std::optional<std::string> failure = drawFailure(advertFailures, true);
    // The number counts requests, so one that fails uses up a number too.
    std::string response = std::string("local advert network: ") +
                           (rewarded ? "rewarded" : "interstitial") + " advert " +
                           std::to_string(++adverts_) + " for ad unit " + adUnit +
                           ", keywords: " + keywordsOf(request);
    // Everything is captured by value, since the caller's request and ad unit may be gone when the
    // answer runs.
    deliveries_.after([this, rewarded, adUnit, response = std::move(response),
                       failure = std::move(failure), done = std::move(done)] {
        if (failure) {
            done(nullptr, AdError{*failure});
            return;
        }
        // Counted only once an advert really exists. The counter is atomic because this may run on
        // the worker while the frame thread reads it.
        ++held_;
        done(std::make_shared<LocalAdvert>(rewarded, adUnit, response), std::nullopt);
    });
}

bool LocalAdNetwork::canShow(const Advert& advert) const {
    // An advert from another service fails the cast and cannot be shown.
    const auto* ad = dynamic_cast<const LocalAdvert*>(&advert);
    return ad != nullptr && ad->state == LocalAdvert::State::Loaded && !ad->released;
}

void LocalAdNetwork::showRewarded(Advert& advert, RewardHandler onReward, Closed onClosed) {
    show(advert, std::move(onReward), std::move(onClosed));
}

void LocalAdNetwork::showInterstitial(Advert& advert, Closed onClosed) {
    // The null reward handler is what tells show() that an interstitial is asked for.
    show(advert, nullptr, std::move(onClosed));
}

// One full-screen advert at a time, shown as the kind it was loaded as; an advert that cannot be
// shown closes at once, unpaid.
void LocalAdNetwork::show(Advert& advert, RewardHandler onReward, Closed onClosed) {
    auto* ad = dynamic_cast<LocalAdvert*>(&advert);
    Scene* scene = runtime_.activeScene();
    // The kind is judged by whether there is a reward handler, so a rewarded advert passed with an
    // empty handler is refused just like an interstitial passed with one.
    if (ad == nullptr || !canShow(*ad) || ad->rewarded != (onReward != nullptr) || card_) {
        if (onClosed) {
            onClosed();
        }
        return;
    }
    const Reward reward{settings_.rewardType, static_cast<double>(settings_.rewardAmount)};
    if (!options_.cards || scene == nullptr) {
        // Marked as shown before the handlers run, so a handler that tries to show the same advert
        // again is refused.
        ad->state = LocalAdvert::State::Shown;
        if (onReward) {
            onReward(reward);
        }
        if (onClosed) {
            onClosed();
        }
        return;
    }
    ad->state = LocalAdvert::State::OnScreen;
    // The card shares ownership of the advert, so it outlives a caller that drops its own pointer
    // while the advert plays.
    card_ = Card{ad->shared_from_this(), std::move(onReward), std::move(onClosed), {}, 0, false};
    // The first callback is the close button, the second the overlay being taken away by the
    // scene; both end in closeCard().
    card_->view = buildAdCard(
        *scene, ad->adUnit, ad->rewarded, [this] { closeCard(false); },
        [this] { closeCard(true); });
    // Sets the countdown to the full length at once, without waiting for the next frame's play().
    showCountdown(card_->view, settings_.advertSeconds, ad->rewarded);
    runtime_.holdScene(true);
}

void LocalAdNetwork::play(double seconds) {
    // Once the advert is over the card only waits to be closed; returning here keeps the reward
    // from being paid again each frame.
    if (!card_ || card_->over) {
        return;
    }
    card_->played += seconds;
    // With a 5 second advert, 4.9 seconds played leave 0.1; a further 0.2 makes the remainder
    // negative, so the advert is over and the reward is paid.
    if (showCountdown(card_->view, settings_.advertSeconds - card_->played,
                      card_->advert->rewarded)) {
        card_->over = true;
        if (card_->onReward) {
            card_->onReward({settings_.rewardType, static_cast<double>(settings_.rewardAmount)});
        }
    }
}

// `dismissed`: the scene took the card away (the game quit), rather than the close button.
void LocalAdNetwork::closeCard(bool dismissed) {
    if (!card_) {
        return;
    }
    // The card is moved out and the slot emptied first, so a second close does nothing and
    // `onClosed` may already show the next advert.
    Card card = std::move(*card_);
    card_.reset();
    if (!dismissed) {
        // dismiss() does not call back, so this does not come round to closeCard() again. When the
        // scene took the overlay, it is already going and is left alone.
        card.view.anchor->dismiss();
    }
    runtime_.holdScene(false);
    card.advert->state = LocalAdvert::State::Shown;
    // Carries out a destroy() that came while the advert was on screen.
    if (card.advert->releaseOnClose) {
        release(*card.advert);
    }
    // Runs last, when the scene is no longer held and the advert's state is final.
    if (card.onClosed) {
        card.onClosed();
    }
}

void LocalAdNetwork::destroy(Advert& advert) {
    auto* ad = dynamic_cast<LocalAdvert*>(&advert);
    if (ad == nullptr || ad->released) {
        return;
    }
    if (ad->state == LocalAdvert::State::OnScreen) {
        ad->releaseOnClose = true;
        return;
    }
    release(*ad);
}

void LocalAdNetwork::release(LocalAdvert& advert) {
    // Each advert was counted once when it loaded, so it must be taken off the count once only.
    if (!advert.released) {
        advert.released = true;
        --held_;
    }
}

std::optional<std::string> LocalAdNetwork::responseInfo(const Advert& advert) const {
    const auto* ad = dynamic_cast<const LocalAdvert*>(&advert);
    if (ad == nullptr) {
        return std::nullopt;
    }
    return ad->response;
}

std::shared_ptr<BannerView> LocalAdNetwork::createBanner(const std::string& adUnit, BannerSize,
                                                         BannerPosition) {
    return std::make_shared<LocalBanner>(adUnit);
}

// A banner that fails to load leaves its view empty; the game listens to no banner events.
void LocalAdNetwork::loadBanner(BannerView& view, const AdRequest&) {
    auto* banner = dynamic_cast<LocalBanner*>(&view);
    // A second load is ignored while the view is loading, showing or destroyed. After a failed
    // draw the view is still Empty, so it can be tried again.
    if (banner == nullptr || banner->state != LocalBanner::State::Empty) {
        return;
    }
    if (drawFailure(advertFailures, true)) {
        return;
    }
    banner->state = LocalBanner::State::Loading;
    // The answer may run on the worker, so it only queues the banner under the lock; the strip is
    // built on the frame thread by showDueBanners(). The weak pointer lets a view dropped
    // meanwhile simply disappear.
    deliveries_.after([this, due = banner->weak_from_this()] {
        std::lock_guard lock(bannersMutex_);
        dueBanners_.push_back(due);
    });
}

void LocalAdNetwork::showDueBanners(Scene& scene) {
    std::vector<std::weak_ptr<LocalBanner>> due;
    {
        std::lock_guard lock(bannersMutex_);
        // Swapping the list out keeps the lock short, so the worker does not wait while strips are
        // built.
        due.swap(dueBanners_);
    }
    for (const std::weak_ptr<LocalBanner>& weak : due) {
        std::shared_ptr<LocalBanner> banner = weak.lock();
        // A view destroyed while it was loading is still in the list and is passed over here.
        if (banner == nullptr || banner->state != LocalBanner::State::Loading) {
            continue;
        }
        banner->state = LocalBanner::State::Shown;
        // The callback holds the view weakly, so a strip on screen does not keep its view alive.
        banner->strip = buildBannerStrip(scene, banner->adUnit, [weak] {
            if (std::shared_ptr<LocalBanner> gone = weak.lock()) {
                gone->strip = nullptr;
                gone->state = LocalBanner::State::Destroyed;
            }
        });
    }
}

void LocalAdNetwork::destroyBanner(BannerView& view) {
    auto* banner = dynamic_cast<LocalBanner*>(&view);
    if (banner == nullptr || banner->state == LocalBanner::State::Destroyed) {
        return;
    }
    if (banner->strip != nullptr) {
        // dismiss() does not run the strip's callback, so the pointer is cleared here and the
        // state is set below.
        std::exchange(banner->strip, nullptr)->dismiss();
    }
    banner->state = LocalBanner::State::Destroyed;
}

}  // namespace rs
