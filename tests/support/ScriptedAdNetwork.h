// A scripted advertising and consent service: it records every request and answers only when
// the test says so, from the frame thread or from a thread of the test's own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/ads/ConsentService.h"

namespace rs::test {

// Load, show and consent calls park their callbacks in vectors and return at once, so nothing
// completes until the test invokes a stored callback. For loads, `fill` and `fail` do that by
// index; for shows and consent steps the test calls the stored entry itself. The class erases no
// entries, so an index stays valid as more requests arrive. Adverts and banners carry numbers that
// tie the text in `calls` to the object concerned.
class ScriptedAdNetwork : public AdService, public ConsentService {
public:
    struct ScriptedAdvert : Advert {
        explicit ScriptedAdvert(int n) : number(n) {}
        int number;
        bool shown = false;
        bool destroyed = false;
    };
    struct ScriptedBanner : BannerView {
        explicit ScriptedBanner(int n) : number(n) {}
        int number;
    };
    struct Load {
        bool rewarded;
        std::string adUnit;
        AdRequest request;
        LoadCompletion done;
    };
    struct Show {
        // Not owned: the `shared_ptr` handed out by `fill` must still be held somewhere when a
        // test follows this pointer.
        ScriptedAdvert* advert;
        RewardHandler onReward;
        Closed onClosed;
    };

    // --- Adverts. ---
    void initialize(std::function<void()>) override { calls.push_back("initialize"); }
    void loadRewarded(const std::string& adUnit, const AdRequest& request,
                      LoadCompletion done) override {
        loads.push_back({true, adUnit, request, std::move(done)});
    }
    void loadInterstitial(const std::string& adUnit, const AdRequest& request,
                          LoadCompletion done) override {
        loads.push_back({false, adUnit, request, std::move(done)});
    }
    bool canShow(const Advert& advert) const override {
        // The cast is unchecked, so only adverts made by `fill` may be passed in here or to the
        // other advert methods.
        const auto& a = static_cast<const ScriptedAdvert&>(advert);
        // `shown` is never reset, so an advert can be shown once; a second show needs another
        // filled load.
        return !a.shown && !a.destroyed;
    }
    void showRewarded(Advert& advert, RewardHandler onReward, Closed onClosed) override {
        record(advert, std::move(onReward), std::move(onClosed));
    }
    void showInterstitial(Advert& advert, Closed onClosed) override {
        record(advert, nullptr, std::move(onClosed));
    }
    void destroy(Advert& advert) override {
        auto& a = static_cast<ScriptedAdvert&>(advert);
        // Only a mark: the object lives until its last `shared_ptr` goes, so a test can still read
        // its flags.
        a.destroyed = true;
        calls.push_back("destroy " + std::to_string(a.number));
    }
    std::optional<std::string> responseInfo(const Advert& advert) const override {
        return "response " + std::to_string(static_cast<const ScriptedAdvert&>(advert).number);
    }
    std::shared_ptr<BannerView> createBanner(const std::string& adUnit, BannerSize,
                                             BannerPosition) override {
        // The counter goes up before it is logged, and the banner below takes the same value: the
        // first for unit "u" logs "createBanner u 1" and is number 1.
        calls.push_back("createBanner " + adUnit + " " + std::to_string(++banners));
        return std::make_shared<ScriptedBanner>(banners);
    }
    void loadBanner(BannerView& view, const AdRequest& request) override {
        calls.push_back("loadBanner " + number(view) + keywords(request));
    }
    void destroyBanner(BannerView& view) override {
        calls.push_back("destroyBanner " + number(view));
    }

    // Answers load `i` with a fresh advert, numbered from 1 in the order answered.
    std::shared_ptr<ScriptedAdvert> fill(size_t i) {
        // Failures use up no number: after `fail(0)`, `fill(1)` hands out advert 1.
        auto advert = std::make_shared<ScriptedAdvert>(++adverts);
        loads.at(i).done(advert, std::nullopt);
        return advert;
    }
    void fail(size_t i, std::string message) {
        // `at` throws on an index that was never requested.
        loads.at(i).done(nullptr, AdError{std::move(message)});
    }

    // --- Consent. ---
    void update(const ConsentRequest& request, Done done) override {
        consentRequests.push_back(request);
        updates.push_back(std::move(done));
    }
    bool isConsentFormAvailable() const override { return formAvailable; }
    ConsentStatus consentStatus() const override { return status; }
    void loadConsentForm(FormLoaded done) override { formLoads.push_back(std::move(done)); }
    void showConsentForm(ConsentForm&, Done done) override { formShows.push_back(std::move(done)); }

    std::vector<std::string> calls;
    std::vector<Load> loads;
    std::vector<Show> shows;
    int adverts = 0;
    int banners = 0;

    std::vector<ConsentRequest> consentRequests;
    std::vector<Done> updates;
    std::vector<FormLoaded> formLoads;
    std::vector<Done> formShows;
    // The test sets this and `status` itself; running a stored callback changes neither.
    bool formAvailable = true;
    ConsentStatus status = ConsentStatus::Required;

private:
    void record(Advert& advert, RewardHandler onReward, Closed onClosed) {
        auto& a = static_cast<ScriptedAdvert&>(advert);
        a.shown = true;
        // A null reward handler marks an interstitial, so this test must come before the handler
        // is moved away below.
        calls.push_back((onReward ? "showRewarded " : "showInterstitial ") +
                        std::to_string(a.number));
        shows.push_back({&a, std::move(onReward), std::move(onClosed)});
    }
    static std::string number(BannerView& view) {
        return std::to_string(static_cast<ScriptedBanner&>(view).number);
    }
    static std::string keywords(const AdRequest& request) {
        std::string text;
        for (const std::string& k : request.keywords) {
            // The leading space lets the result follow the banner number directly: keywords "a"
            // and "b" give "loadBanner 1 a b", none gives "loadBanner 1".
            text += " " + k;
        }
        return text;
    }
};

}  // namespace rs::test
