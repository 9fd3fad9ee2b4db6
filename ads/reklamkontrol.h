// Advert controller: keeps a rewarded and an interstitial advert loaded, shows and hides the
// banner, and pays the reward of a watched advert: money in the garage, the mission fee again or
// a refill in the driving scene.
#pragma once

#include <memory>
#include <optional>

#include "platform/ads/AdService.h"
#include "platform/ads/AdSettings.h"
#include "platform/core/Relay.h"
#include "state/Adverts.h"

namespace rs {

template <class T>
class Describe;
class GarageManager;
class GameManager;

// Every report of the advert service reaches the controller through its relay, on the frame
// thread, and only while the controller is in its scene.
class reklamkontrol : public Adverts {
public:
    static void describe(Describe<reklamkontrol>& d);

    void showBanner() override;
    void hideBanner() override;
    void RequestBanner() override;
    void ShowRewardedAd() override;
    void ShowAd() override;
    void LoadRewardedAd() override;
    void LoadInterstitialAd() override;
    // The finish panel's continue: one more mission completed in the scene; every third shows
    // the interstitial.
    void DevamReklami();

    // Fields, in declared order.
    GarageManager* garageManager = nullptr;
    GameManager* gameManager = nullptr;
    std::shared_ptr<Advert> rewardedAd;
    std::shared_ptr<Advert> interstitial;
    std::shared_ptr<BannerView> bannerView;
    // Missions completed in this scene, counted at their continue; not saved.
    int bitenGorev = 0;

protected:
    void awake() override;
    void onDestroy() override;

private:
    void OnRewardedAdLoaded(std::shared_ptr<Advert> advert, std::optional<AdError> error);
    void OnInterstitialAdLoaded(std::shared_ptr<Advert> advert, std::optional<AdError> error);
    // The reward handler given to the show call.
    void OdulVer(const Reward& odul);
    void OnRewardedAdClosed();
    void OnInterstitialAdClosed();
    bool clearForReload(std::shared_ptr<Advert>& slot, bool onScreen, bool& reloadOnClose);
    // Stores a freshly loaded advert in its slot, or logs why none came.
    void keep(std::shared_ptr<Advert>& slot, std::shared_ptr<Advert> advert,
              const std::optional<AdError>& error, const char* failed, const char* loaded);
    AdRequest keywordRequest() const;

    AdService* service_ = nullptr;
    AdUnits units_;
    Relay relay_;
    // A reload that came due while its advert was on screen waits for the advert to close.
    bool rewardedOnScreen_ = false;
    bool interstitialOnScreen_ = false;
    bool reloadRewardedOnClose_ = false;
    bool reloadInterstitialOnClose_ = false;
};

}  // namespace rs
