// What the local advert network puts on screen: the advert card, the banner strip, the consent
// form. They are ordinary widgets at the end of the active scene, so the window draws them over
// everything and the controls layer presses them, for a player's finger and a play script alike.
#pragma once

#include <functional>
#include <string>

#include "platform/ads/ConsentFile.h"
#include "platform/core/Component.h"

namespace rs {

class Scene;
class SceneObject;
class Text;

// On the root of each overlay, so the network hears when the scene takes the overlay away.
class OverlayAnchor : public Component {
public:
    explicit OverlayAnchor(std::function<void()> gone) : gone_(std::move(gone)) {}
    // Takes the overlay away without telling the network, which asked for it.
    void dismiss();

protected:
    void onDestroy() override;

private:
    std::function<void()> gone_;
};

// A full-screen advert: a plain card, the seconds still to play, the close button once played.
struct AdCardView {
    OverlayAnchor* anchor = nullptr;
    Text* countdown = nullptr;
    SceneObject* close = nullptr;
};
AdCardView buildAdCard(Scene& scene, const std::string& adUnit, bool rewarded,
                       std::function<void()> closed, std::function<void()> gone);
// Shows the seconds left, and once they are over the close button; true once they are over.
bool showCountdown(AdCardView& card, double secondsLeft, bool rewarded);

// A banner: a strip at the top of the screen.
OverlayAnchor* buildBannerStrip(Scene& scene, const std::string& adUnit,
                                std::function<void()> gone);

// The consent form: consent, or no consent.
OverlayAnchor* buildConsentForm(Scene& scene, std::function<void(ConsentAnswer)> answered,
                                std::function<void()> gone);

}  // namespace rs
