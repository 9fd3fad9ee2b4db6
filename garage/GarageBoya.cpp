// Garage controller, paint and wrap: wrap previews, the way back to the paid colour, and the
// paint record of the vehicle on show.
#include "garage/GarageManager.h"
#include "platform/core/Checked.h"
#include "platform/core/SceneObject.h"
#include "platform/store/PrefStore.h"
#include "state/Keys.h"

namespace rs {

namespace {
constexpr Color white{1, 1, 1, 1};
constexpr int plainWrap = 12;
}  // namespace

// Taking a wrap off is free: the plain texture becomes the baseline at once, so no revert
// brings the wrap back.
void GarageManager::Kaplamaci(int i) {
    Material* boya = seciliBoya();
    const Texture* doku = checkedRef(Kaplamalar, i, log(), "Kaplamalar", "a wrap button");
    if (boya == nullptr || doku == nullptr) {
        return;
    }
    boya->mainTexture = doku;
    boya->color = white;
    if (i == plainWrap) {
        BuyBtn->setActive(false);
        boya->color = SonBoya;
        SonKaplama = boya->mainTexture;
    } else {
        BuyBtn->setActive(true);
        AracFiyatText->text = "5.000";
        prefs().setInt(keys::KaplamaAl, 1);
    }
}

void GarageManager::OrjBoyayaCevir() {
    if (Material* boya = seciliBoya()) {
        boya->color = SonBoya;
    }
    SesCal(1);
    BuyBtn->setActive(false);
}

// One record for the whole game: the look of whichever vehicle is on show. The last wrap that
// is the very texture object of the material wins; with none the stored index stays.
void GarageManager::BoyaKayit() {
    Material* boya = seciliBoya();
    if (boya == nullptr) {
        return;
    }
    prefs().setFloat(keys::CarColorRed, boya->color.r);
    prefs().setFloat(keys::CarColorGreen, boya->color.g);
    prefs().setFloat(keys::CarColorBlue, boya->color.b);
    for (size_t i = 0; i < Kaplamalar.size(); ++i) {
        if (boya->mainTexture == Kaplamalar[i]) {
            prefs().setInt(keys::KayitKaplama, static_cast<int>(i));
        }
    }
}

}  // namespace rs
