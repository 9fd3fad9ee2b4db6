// Advert controller: the two advert slots, their reloads, the banner and the reward table.
#include "ads/reklamkontrol.h"

#include <cmath>
#include <utility>

#include "driving/GameManager.h"
#include "garage/GarageManager.h"
#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/log/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Widgets.h"
#include "state/Keys.h"
#include "state/Para.h"

namespace rs {

namespace {

// A reload waits this long after a show request, in game time.
constexpr double reloadDelay = 0.1;
constexpr long long garageReward = 4000;

}  // namespace

void reklamkontrol::describe(Describe<reklamkontrol>& d) {
    d.op("showBanner", &reklamkontrol::showBanner)
        .op("hideBanner", &reklamkontrol::hideBanner)
        .op("RequestBanner", &reklamkontrol::RequestBanner)
        .op("ShowRewardedAd", &reklamkontrol::ShowRewardedAd)
        .op("ShowAd", &reklamkontrol::ShowAd)
        .op("LoadRewardedAd", &reklamkontrol::LoadRewardedAd)
        .op("LoadInterstitialAd", &reklamkontrol::LoadInterstitialAd)
        .op("DevamReklami", &reklamkontrol::DevamReklami);
}

// Creation: before any other controller of the scene asks for an advert.
void reklamkontrol::awake() {
    garageManager = scene().findObjectOfType<GarageManager>();
    gameManager = scene().findObjectOfType<GameManager>();
    relay_.open(*this);
    if (const AdUnits* units = runtime().service<AdUnits>()) {
        units_ = *units;
    }
    service_ = runtime().service<AdService>();
    if (service_ == nullptr) {
        log().info("reklamkontrol: there is no advert service; this scene shows no adverts");
        return;
    }
    service_->initialize([] {});
    bannerView = service_->createBanner(units_.bannerid, BannerSize::Standard, BannerPosition::Top);
    LoadRewardedAd();
    LoadInterstitialAd();
}

// The scene's banner goes with it, and so do its adverts: the next scene loads its own.
void reklamkontrol::onDestroy() {
    relay_.close();
    if (service_ == nullptr) {
        return;
    }
    hideBanner();
    for (std::shared_ptr<Advert>* slot : {&rewardedAd, &interstitial}) {
        if (*slot) {
            service_->destroy(**slot);
            slot->reset();
        }
    }
}

void reklamkontrol::LoadRewardedAd() {
    if (!clearForReload(rewardedAd, rewardedOnScreen_, reloadRewardedOnClose_)) {
        return;
    }
    log().info("Loading the rewarded ad.");
    service_->loadRewarded(
        units_.Rewardid, AdRequest{},
        relay_.wrap([this](std::shared_ptr<Advert> advert, std::optional<AdError> error) {
            OnRewardedAdLoaded(std::move(advert), std::move(error));
        }));
}

void reklamkontrol::OnRewardedAdLoaded(std::shared_ptr<Advert> advert,
                                       std::optional<AdError> error) {
    keep(rewardedAd, std::move(advert), error,
         "Rewarded ad failed to load an ad with error : ", "Rewarded ad loaded with response : ");
}

void reklamkontrol::LoadInterstitialAd() {
    if (!clearForReload(interstitial, interstitialOnScreen_, reloadInterstitialOnClose_)) {
        return;
    }
    log().info("Loading the interstitial ad.");
    service_->loadInterstitial(
        units_.interstitialid, keywordRequest(),
        relay_.wrap([this](std::shared_ptr<Advert> advert, std::optional<AdError> error) {
            OnInterstitialAdLoaded(std::move(advert), std::move(error));
        }));
}

void reklamkontrol::OnInterstitialAdLoaded(std::shared_ptr<Advert> advert,
                                           std::optional<AdError> error) {
    keep(interstitial, std::move(advert), error,
         "interstitial ad failed to load an ad with error : ",
         "Interstitial ad loaded with response : ");
}

// A slot is reloaded only once its advert has left the screen: until then the reload waits for
// the advert to close. The advert it holds is released first.
bool reklamkontrol::clearForReload(std::shared_ptr<Advert>& slot, bool onScreen,
                                   bool& reloadOnClose) {
    if (service_ == nullptr) {
        return false;
    }
    if (onScreen) {
        reloadOnClose = true;
        return false;
    }
    if (slot) {
        service_->destroy(*slot);
        slot.reset();
    }
    return true;
}

// A failed load leaves the slot as it was. With several loads in flight each completion
// replaces the last; the one it replaces is released, not left loaded with nothing pointing at
// it.
void reklamkontrol::keep(std::shared_ptr<Advert>& slot, std::shared_ptr<Advert> advert,
                         const std::optional<AdError>& error, const char* failed,
                         const char* loaded) {
    if (advert == nullptr || error) {
        log().error(failed + (error ? error->message : std::string("no advert came back")));
        if (advert != nullptr) {
            service_->destroy(*advert);
        }
        return;
    }
    log().info(loaded + service_->responseInfo(*advert).value_or(""));
    if (slot && slot != advert) {
        service_->destroy(*slot);
    }
    slot = std::move(advert);
}

// Banner and interstitial requests carry the keyword; rewarded ones go without.
AdRequest reklamkontrol::keywordRequest() const {
    AdRequest request;
    if (!units_.keyword.empty()) {
        request.keywords.insert(units_.keyword);
    }
    return request;
}

void reklamkontrol::ShowRewardedAd() {
    if (service_ != nullptr && rewardedAd && service_->canShow(*rewardedAd)) {
        rewardedOnScreen_ = true;
        service_->showRewarded(*rewardedAd, relay_.wrap([this](Reward odul) { OdulVer(odul); }),
                               relay_.wrap([this] { OnRewardedAdClosed(); }));
    }
    schedule(&reklamkontrol::LoadRewardedAd, reloadDelay);
}

void reklamkontrol::ShowAd() {
    if (service_ != nullptr && interstitial && service_->canShow(*interstitial)) {
        log().info("Showing interstitial ad.");
        interstitialOnScreen_ = true;
        service_->showInterstitial(*interstitial,
                                   relay_.wrap([this] { OnInterstitialAdClosed(); }));
    } else {
        log().error("Interstitial ad is not ready yet.");
    }
    schedule(&reklamkontrol::LoadInterstitialAd, reloadDelay);
}

void reklamkontrol::OnRewardedAdClosed() {
    rewardedOnScreen_ = false;
    if (std::exchange(reloadRewardedOnClose_, false)) {
        LoadRewardedAd();
    }
}

void reklamkontrol::OnInterstitialAdClosed() {
    interstitialOnScreen_ = false;
    if (std::exchange(reloadInterstitialOnClose_, false)) {
        LoadInterstitialAd();
    }
}

void reklamkontrol::DevamReklami() {
    if (++bitenGorev % 3 == 0) {
        ShowAd();
    }
}

void reklamkontrol::RequestBanner() {
    if (service_ == nullptr) {
        return;
    }
    bannerView = service_->createBanner(units_.bannerid, BannerSize::Standard, BannerPosition::Top);
    service_->loadBanner(*bannerView, keywordRequest());
}

void reklamkontrol::showBanner() {
    hideBanner();
    RequestBanner();
}

// The field keeps the destroyed view; destroying it again does nothing.
void reklamkontrol::hideBanner() {
    if (service_ != nullptr && bannerView) {
        service_->destroyBanner(*bannerView);
    }
}

// The branch is the controller's own scene's, whichever scene is active when the report comes.
void reklamkontrol::OdulVer(const Reward& odul) {
    const NumberFormat& numbers = runtime().numbers();
    if (garageManager != nullptr) {
        ParaEkle(prefs(), garageReward);
        garageManager->ParaText->text = numbers.grouped(prefs().getInt(keys::Para));
    } else if (gameManager != nullptr) {
        if (prefs().getInt(keys::HangiOdul) != 0) {
            gameManager->BenzinEkle();
        } else {
            const long long ucret = prefs().getInt(keys::UcretTam);
            ParaEkle(prefs(), ucret);
            gameManager->FParaText->text = numbers.grouped(2 * ucret);
            gameManager->ReklamliOdulText->text = "Taken";
            gameManager->TParatext->text = numbers.grouped(prefs().getInt(keys::Para));
            // The bonus pays once a mission: its button answers again at the next count-up.
            if (gameManager->OdulBtn != nullptr) {
                gameManager->OdulBtn->interactable = false;
            }
        }
    }
    log().info("Rewarded ad rewarded the user. Type: " + odul.type +
               ", amount: " + std::to_string(std::llround(odul.amount)) + ".");
}

}  // namespace rs
