// The overlays of the local advert network, laid out on the 1280 x 720 canvas and anchored to
// the screen.
#include "platform/ads/AdOverlay.h"

#include <cmath>
#include <utility>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Anchor.h"
#include "platform/ui/Backdrop.h"
#include "platform/ui/Widgets.h"

namespace rs {

namespace {

// Builds the advert card, the banner strip and the consent form as objects added to a scene. Each
// gets an OverlayAnchor at its root, which the caller keeps in order to take the overlay down and
// which reports when the overlay is destroyed some other way. The buttons only call the functions
// they were given; closing the overlay is left to the caller. Once a card is built, showCountdown
// drives it until its close button appears.
constexpr Color ink{0.1f, 0.1f, 0.12f, 1};
constexpr Color paper{0.96f, 0.96f, 0.94f, 1};

Image& image(SceneObject& object, Rect rect, Color color) {
    Image& i = object.addComponent<Image>();
    i.rect = rect;
    i.color = color;
    return i;
}

// The text sits on a new child object. Its rect is in canvas coordinates, not relative to the
// parent, as are the other rects here.
Text& label(SceneObject& parent, std::string name, std::string text, Rect rect, float fontSize,
            Color color = ink) {
    Text& t = parent.addChild(std::move(name)).addComponent<Text>();
    t.text = std::move(text);
    t.rect = rect;
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

// The listener is registered with an owner component; the overlays here pass their own anchor,
// which belongs to the same overlay as the button.
SceneObject& button(SceneObject& parent, std::string name, std::string caption, Rect rect,
                    Color color, const Component& owner, std::function<void()> pressed) {
    SceneObject& object = parent.addChild(std::move(name));
    Button& b = object.addComponent<Button>();
    b.rect = rect;
    b.addListener(owner, std::move(pressed));
    image(object, rect, color);
    // The same rect as the button, since a child's rect does not start from its parent's corner.
    label(object, "Label", std::move(caption), rect, 26, {1, 1, 1, 1});
    return object;
}

// The root of an overlay, after everything the scene has, so it is drawn and hit first; its
// widgets hold on to the canvas at `point`.
std::pair<SceneObject*, OverlayAnchor*> root(Scene& scene, std::string name,
                                             std::function<void()> gone,
                                             const char* point = "center") {
    SceneObject& object = scene.addObject(std::move(name));
    OverlayAnchor& anchor = object.addComponent<OverlayAnchor>(std::move(gone));
    object.addComponent<Anchor>().to = point;
    return {&object, &anchor};
}

// The whole screen behind an overlay, whatever its shape: a veil, or a cover when opaque.
void veil(SceneObject& object, Color color) {
    object.addComponent<Backdrop>().color = color;
}

}  // namespace

void OverlayAnchor::dismiss() {
    // Cleared before the object is destroyed, so that onDestroy finds nothing to call: a caller
    // that dismisses an overlay is not told that it has gone.
    gone_ = nullptr;
    object().setActive(false);
    object().destroy();
}

void OverlayAnchor::onDestroy() {
    // The callback is taken out of the member before it runs, so it runs at most once, even if it
    // leads back to this anchor.
    if (std::function<void()> gone = std::exchange(gone_, nullptr)) {
        gone();
    }
}

// `closed` runs when the close button is pressed, `gone` when the card is destroyed without
// dismiss. The countdown starts blank, so showCountdown has to be called to fill it.
AdCardView buildAdCard(Scene& scene, const std::string& adUnit, bool rewarded,
                       std::function<void()> closed, std::function<void()> gone) {
    auto [card, anchor] = root(scene, "AdCard", std::move(gone));
    // Alpha 1 hides the scene completely, while the consent form's 0.6 lets it show through.
    veil(*card, {0.03f, 0.03f, 0.05f, 1});
    image(card->addChild("Card"), {340, 130, 600, 460}, paper);
    label(*card, "Title", "Advert", {340, 160, 600, 56}, 40);
    label(*card, "AdUnit", adUnit, {340, 220, 600, 30}, 20, {0.4f, 0.4f, 0.45f, 1});
    label(*card, "Message",
          rewarded ? "Watch to the end to earn your reward" : "A word from our sponsor",
          {340, 280, 600, 36}, 26);
    AdCardView view;
    view.anchor = anchor;
    view.countdown =
        &label(*card, "Countdown", "", {340, 340, 600, 100}, 80, {0.9f, 0.45f, 0.1f, 1});
    view.close = &button(*card, "Close", "Close", {540, 480, 200, 64}, {0.2f, 0.45f, 0.9f, 1},
                         *anchor, std::move(closed));
    // Hidden until showCountdown finds the time used up, so the card cannot be closed early by its
    // button.
    view.close->setActive(false);
    return view;
}

// Returns true once the time is up. Seconds are rounded up, so 2.5 left shows 3, and 1 stays until
// the end. Further calls after the end set the same state again.
bool showCountdown(AdCardView& card, double secondsLeft, bool rewarded) {
    // Frame times are sums of 1/60 s: two seconds played leave 3, not 3.0000001, to count.
    constexpr double epsilon = 1e-9;
    // The tolerance applies to the end as well: a rounding remainder below it counts as finished
    // and does not show another 1.
    if (secondsLeft > epsilon) {
        card.countdown->text =
            std::to_string(static_cast<long long>(std::ceil(secondsLeft - epsilon)));
        return false;
    }
    card.countdown->text = rewarded ? "Reward earned" : "";
    // Down from 80, as the line now holds words instead of a number.
    card.countdown->fontSize = 40;
    card.close->setActive(true);
    return true;
}

// Has no veil, so the scene stays visible around it. The strip is centred on the 1280 canvas: 400
// on either side of its 480.
OverlayAnchor* buildBannerStrip(Scene& scene, const std::string& adUnit,
                                std::function<void()> gone) {
    auto [strip, anchor] = root(scene, "AdBanner", std::move(gone), "top");
    image(*strip, {400, 0, 480, 72}, {1, 0.84f, 0.25f, 1});
    label(*strip, "Label", "Test banner", {400, 6, 480, 34}, 26);
    label(*strip, "AdUnit", adUnit, {400, 40, 480, 24}, 16, {0.3f, 0.3f, 0.32f, 1});
    return anchor;
}

// The form stays up after an answer until the caller dismisses it through the returned anchor.
OverlayAnchor* buildConsentForm(Scene& scene, std::function<void(ConsentAnswer)> answered,
                                std::function<void()> gone) {
    auto [form, anchor] = root(scene, "ConsentForm", std::move(gone));
    veil(*form, {0, 0, 0, 0.6f});
    image(form->addChild("Panel"), {290, 140, 700, 440}, paper);
    label(*form, "Title", "Your privacy", {290, 170, 700, 56}, 40);
    label(*form, "Line1", "Roadside and its advertising partners would like to use",
          {290, 260, 700, 34}, 24);
    label(*form, "Line2", "your data to show you adverts that suit you.", {290, 296, 700, 34}, 24);
    label(*form, "Line3", "You play the same game whatever you choose.", {290, 352, 700, 34}, 24,
          {0.4f, 0.4f, 0.45f, 1});
    // Each button's function holds its own copy of `answered`; moving it into the first would
    // leave the second with nothing dependable to call.
    button(*form, "Consent", "Consent", {330, 470, 300, 70}, {0.2f, 0.62f, 0.3f, 1}, *anchor,
           [answered] { answered(ConsentAnswer::Consent); });
    button(*form, "NoConsent", "Do not consent", {650, 470, 300, 70}, {0.42f, 0.44f, 0.5f, 1},
           *anchor, [answered] { answered(ConsentAnswer::NoConsent); });
    return anchor;
}

}  // namespace rs
