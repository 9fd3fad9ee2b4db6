// Garage controller, parts shop: categories, the part boxes with their previews, and buying a
// part.
#include "garage/GarageManager.h"
#include "garage/ParcaKategorileri.h"
#include "platform/core/Checked.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/store/PrefStore.h"
#include "platform/text/NumberFormat.h"
#include "state/Counts.h"
#include "state/Keys.h"

namespace rs {

namespace {
// Runs the parts shop of the garage. Parcalar stores the chosen category, Kutu stores the chosen
// box and previews its part, and BuyButton reads both numbers back from the preferences to sell
// that part. Because the choice travels through the preferences and not through arguments, the
// category has to be stored before a box is pressed, and a box before buying. Part n costs n times
// this step, in the price shown as in the price charged, so part 3 costs 3000.
constexpr int partPriceStep = 1000;
}  // namespace

// Any number but 0 and 1 gives the third list, so a caller checks the category's range first, as
// Kutu does.
std::vector<SceneObject*>& GarageManager::parcaListesi(int c) {
    return c == 0 ? Egzozlar : c == 1 ? Korumalar : Guneslikler;
}

void GarageManager::Parcalar(int i) {
    prefs().setInt(keys::GecerliParca, i);
    BuyBtn->setActive(false);
    ParcalarPanel->setActive(true);
    // Scrolls the boxes back to the top and leaves x and z as they were.
    Vec3 at = ParcaContent->transform().localPosition;
    at.y = 0;
    ParcaContent->setLocalPosition(at);
    // With no icon for the category, the images keep the sprite they had.
    if (const Sprite* const* icon = checkedAt(Iconlar, prefs().getInt(keys::GecerliParca), log(),
                                              "Iconlar", "GecerliParca")) {
        for (Image* hedef : HedefIconlar) {
            hedef->sprite = *icon;
        }
    }
    if (i >= 0 && i < static_cast<int>(parcaKategorileri.size())) {
        PartsText->text = std::string(parcaKategorileri[static_cast<size_t>(i)].etiket);
    }
}

// The bound is inclusive, since box 0 is the stock part: 5 opens the six boxes 0 to 5. All are
// closed first, or boxes of a larger category opened earlier would stay.
void GarageManager::KutuAc(int kacKutu) {
    for (SceneObject* kutu : Kutular) {
        kutu->setActive(false);
    }
    for (int i = 0; i <= kacKutu; ++i) {
        if (SceneObject* kutu = checkedRef(Kutular, i, log(), "Kutular", "a category button")) {
            kutu->setActive(true);
        }
    }
}

// A box past its category's stride would reach into the next vehicle's parts (box 9 of the
// bumper guards on vehicle 5 is object 39 of a list of 36): it previews nothing.
void GarageManager::Kutu(int i) {
    BuyBtn->setActive(true);
    // Stored before the range check, so a refused box is recorded too; BuyButton checks the number
    // again before it sells.
    prefs().setInt(keys::HangiParca, i);
    int v = selected();
    int c = prefs().getInt(keys::GecerliParca);
    if (v >= 0 && v < vehicleCount && c >= 0 && c < static_cast<int>(parcaKategorileri.size())) {
        const ParcaKategorisi& k = parcaKategorileri[static_cast<size_t>(c)];
        std::vector<SceneObject*>& liste = parcaListesi(c);
        if (i < 0 || i >= k.stride) {
            log().error("box " + std::to_string(i) + " is past the " + std::string(k.etiket) +
                        " boxes of a vehicle; nothing previewed");
        } else if (SceneObject* parca = checkedRef(liste, k.stride * v + i, log(), k.listeAdi,
                                                   "SeciliArac and HangiParca")) {
            // Hides the category's parts on every vehicle, then shows one: exhaust box 3 on
            // vehicle 2 is object 10 × 2 + 3 = 23.
            ParcakapatAc(liste);
            parca->setActive(true);
        }
    }
    AracFiyatText->text = runtime().numbers().grouped(static_cast<long long>(partPriceStep) *
                                                      prefs().getInt(keys::HangiParca));
    TakiliParcalariAc();
    // The stock part is not for sale. This has to come last, as it undoes the price and the buy
    // button set above.
    if (i == 0) {
        AracFiyatText->text.clear();
        BuyBtn->setActive(false);
    }
}

void GarageManager::ParcakapatAc(const std::vector<SceneObject*>& HangiParca) {
    for (SceneObject* parca : HangiParca) {
        parca->setActive(false);
    }
}

// Part 0 and numbers above the category's sonParca are never sold, whatever the preferences hold.
void GarageManager::BuyButton() {
    int v = selected();
    int c = prefs().getInt(keys::GecerliParca);
    int n = prefs().getInt(keys::HangiParca);
    if (v >= 0 && v < vehicleCount && c >= 0 && c < static_cast<int>(parcaKategorileri.size()) &&
        n >= 1 && n <= parcaKategorileri[static_cast<size_t>(c)].sonParca) {
        if (std::optional<std::string> key = keys::partKey(c, v, n, log())) {
            BuyKayit(*key, partPriceStep * n);
        }
    }
    TakiliParcalariAc();
}

// An owned part is not sold twice: the press opens the advert offer instead, as a short purse
// does.
void GarageManager::BuyKayit(const std::string& parcaBuyNo, int fiyat) {
    // A purse equal to the price is enough: 5000 buys part 5 and leaves 0.
    if (prefs().getInt(keys::Para) < fiyat || prefs().getInt(parcaBuyNo) != 0) {
        ReklamPanel->setActive(true);
    } else {
        prefs().setInt(parcaBuyNo, 1);
        prefs().setInt(keys::Para, prefs().getInt(keys::Para) - fiyat);
        BuyBtn->setActive(false);
        TakiliParcalariAc();
    }
    ParaText->text = runtime().numbers().grouped(prefs().getInt(keys::Para));
}

}  // namespace rs
