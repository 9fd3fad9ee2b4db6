// The advert controller's public operations, as the scene controllers call them. The advert
// controller sits above both scenes and implements this; a controller finds it by type like any
// other (scene().findObjectOfType<Adverts>()) and does without when the scene has none.
#pragma once

#include "platform/core/Component.h"

namespace rs {

class Adverts : public Component {
public:
    // Replaces the banner with a freshly loaded one.
    virtual void showBanner() = 0;
    virtual void hideBanner() = 0;
    virtual void RequestBanner() = 0;
    // Shows the loaded rewarded advert, if any; the reward is paid when the service reports it.
    virtual void ShowRewardedAd() = 0;
    // Shows the loaded interstitial advert, if any.
    virtual void ShowAd() = 0;
    virtual void LoadRewardedAd() = 0;
    virtual void LoadInterstitialAd() = 0;
};

}  // namespace rs
