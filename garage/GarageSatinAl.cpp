// Garage controller, purchases: the buy button buys the vehicle, paint, wrap or part on offer.
#include "garage/GarageManager.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/store/PrefStore.h"
#include "platform/text/NumberFormat.h"
#include "state/Counts.h"
#include "state/Keys.h"

namespace rs {

namespace {
constexpr int vehiclePriceStep = 10000;
constexpr int paintPrice = 1000;
constexpr int wrapPrice = 5000;
}  // namespace

void GarageManager::HangiBuyMode(int i) {
    BuyMode = i;
}

// What is bought follows what is on offer, not the last panel's mode: a vehicle for sale always
// buys as a vehicle, paint only while a colour is previewed unpaid, a wrap only while a wrap is,
// so a stale mode never charges for something that is not on the vehicle.
void GarageManager::SatinAl() {
    SesCal(0);
    int s = selected();
    int mode = s >= 1 && s < vehicleCount && !owned(s) ? 0 : BuyMode;
    Material* boya = mode == 1 || mode == 2 ? seciliBoya() : nullptr;
    if (mode == 0) {
        AracKilit();
    } else if (mode == 1 && boya != nullptr && prefs().getInt(keys::BoyaAl) == 1) {
        if (prefs().getInt(keys::Para) < paintPrice) {
            ReklamPanel->setActive(true);
        } else {
            prefs().setInt(keys::Para, prefs().getInt(keys::Para) - paintPrice);
            prefs().setInt(keys::BoyaAl, 2);
            BuyBtn->setActive(false);
            BoyaKayit();
            SonBoya = boya->color;
            AracFiyatText->text.clear();
            SesCal(1);
        }
    } else if (mode == 2 && boya != nullptr && prefs().getInt(keys::KaplamaAl) == 1) {
        if (prefs().getInt(keys::Para) < wrapPrice) {
            ReklamPanel->setActive(true);
        } else {
            prefs().setInt(keys::Para, prefs().getInt(keys::Para) - wrapPrice);
            prefs().setInt(keys::KaplamaAl, 2);
            SonKaplama = boya->mainTexture;
            SonBoya = boya->color;
            BoyaKayit();
            BuyBtn->setActive(false);
            SesCal(1);
        }
    } else if (mode == 3) {
        BuyButton();
    }
    ParaText->text = runtime().numbers().grouped(prefs().getInt(keys::Para));
}

// A vehicle already owned is never charged again.
void GarageManager::AracKilit() {
    int s = selected();
    if (s < 1 || s >= vehicleCount || owned(s)) {
        return;
    }
    int price = vehiclePriceStep * s;
    if (prefs().getInt(keys::Para) < price) {
        ReklamPanel->setActive(true);
        return;
    }
    prefs().setInt(keys::AracSahiplik[static_cast<size_t>(s)], 1);
    prefs().setInt(keys::Para, prefs().getInt(keys::Para) - price);
    AldinEris();
    AracAlCamPanel->setActive(true);
}

}  // namespace rs
