// Garage player: one step a frame through the showroom and the modify mode's panels.
#include "app/autoplay/GaragePlayer.h"

#include "app/Game.h"
#include "app/autoplay/LineText.h"
#include "platform/input/Controls.h"
#include "platform/ui/Widgets.h"
#include "state/Counts.h"
#include "state/Keys.h"
#include "state/Sahiplik.h"

namespace rs {

namespace {

// Works through a fixed list of steps, built once in the constructor, that press the garage's
// controls by scene path. Each play() call runs at most one step: true moves on to the next, false
// has the same step run again on the next call. chooseVehicle() must come before browse() and the
// vehicle's purchase, since both read the target_ it sets, where 0 means there is nothing to buy.
constexpr const char* priceLabel = "Canvas/VehicleInfo/AracFiyatText";
constexpr const char* buyButton = "Canvas/BuyBtn";
constexpr const char* panels = "Canvas/ModifyUI/Paneller/";
// A vehicle costs 10,000 for each step along the showroom.
constexpr long long priceStep = 10000;
// The purchase animation runs 2.5 s; the garage answers again after it.
constexpr double purchaseSeconds = 3;

}  // namespace

GaragePlayer::GaragePlayer(Game& game, Report report) : game_(game), report_(std::move(report)) {
    // Captured by value in the steps, as this string ends with the constructor while they live on.
    const std::string parts = std::string(panels) + "ParcaPanel/";
    // The steps hold `this`, so a copied player would still run them on the original.
    steps_ = {
        {[this] { return chooseVehicle(); }},
        {[this] { return browse(); }},
        {[this] { return target_ == 0 || buy("vehicle " + std::to_string(target_)); },
         purchaseSeconds},
        {[this] { return click("Canvas/ModifyBTN"); }},
        {[this] { return click("Canvas/ModifyUI/Menu/Boya"); }},
        {[this] {
            bool painted = game_.controls()
                               .drag(std::string(panels) + "BoyaPanel/ColorField", -150, 20)
                               .answered();
            // Reported only once the drag is answered, so frames spent retrying leave no line.
            if (painted) {
                report_.event("paints the vehicle from the colour field");
            }
            return painted;
        }},
        {[this] { return buy("the paint"); }},
        {[this] { return click("Canvas/ModifyUI/Menu/Parca"); }},
        {[this, parts] { return click(parts + "Egzoz"); }},
        {[this, parts] { return click(parts + "ParcalarPanel/ParcaContent/Kutu1"); }},
        {[this] { return buy("exhaust 1"); }},
        {[this] { return click("Canvas/ModifyUI/Menu/Plaka"); }},
        {[this] {
            bool typed = game_.controls()
                             .typeText(std::string(panels) + "PlakaPanel/PlakaAlani", plate)
                             .answered();
            if (typed) {
                report_.event(std::string("types the plate ") + plate);
            }
            return typed;
        }},
        {[this] { return click("Canvas/ModifyUI/GeriBtn"); }},
    };
}

// One control a frame, as a player's taps come.
bool GaragePlayer::play() {
    if (game_.runtime().time() < waitUntil_) {
        return false;
    }
    // The last step's own frame still returns false; the call after it is the first to return
    // true.
    if (next_ == steps_.size()) {
        return true;
    }
    if (steps_[next_].run()) {
        // With a wait of 3, a step done at time 10 holds the next one back until 13. The wait
        // follows even where the vehicle step had nothing to buy.
        waitUntil_ = game_.runtime().time() + steps_[next_].thenWait;
        ++next_;
    }
    return false;
}

bool GaragePlayer::click(const std::string& path) {
    return game_.controls().click(path).answered();
}

// The price the label shows for what is previewed, paid with the buy button.
bool GaragePlayer::buy(const std::string& what) {
    // Read before the click, while the label still shows the preview. Without a scene or label the
    // price is reported as 0 and the purchase goes ahead.
    Scene* scene = game_.runtime().activeScene();
    SceneObject* label = scene == nullptr ? nullptr : scene->find(priceLabel);
    long long price = label == nullptr ? 0 : shownNumber(label->getComponent<Text>());
    if (!click(buyButton)) {
        return false;
    }
    report_.event("buys " + what + " for " + money(price));
    report_.paid(price);
    return true;
}

// The cheapest vehicle not owned yet that the money pays for; none leaves the one it has.
bool GaragePlayer::chooseVehicle() {
    PrefStore& prefs = game_.prefs();
    long long para = prefs.getInt(keys::Para);
    target_ = 0;
    // Prices rise with the number, so the first match is the cheapest: with 25,000 and vehicle 1
    // owned, vehicle 2 at 20,000 is chosen. Starting at 1 leaves 0 free to mean none.
    for (int v = 1; v < vehicleCount && target_ == 0; ++v) {
        if (!AracSahipli(prefs, v) && priceStep * v <= para) {
            target_ = v;
        }
    }
    report_.event(target_ == 0 ? "can buy no vehicle; keeps vehicle " +
                                     std::to_string(prefs.getInt(keys::SeciliArac))
                               : "shops for vehicle " + std::to_string(target_) +
                                     ", the cheapest " + "it can buy with " + money(para));
    return true;
}

bool GaragePlayer::browse() {
    if (target_ == 0) {
        return true;
    }
    int shown = game_.prefs().getInt(keys::SeciliArac);
    if (shown == target_) {
        return true;
    }
    // Whether the press answered is ignored: the next frame compares the stored selection again
    // and presses once more if it still differs.
    click(shown < target_ ? "Canvas/Sonrakibtn" : "Canvas/Oncekibtn");
    return false;
}

}  // namespace rs
