// Garage controller, fitted parts and the modify mode: which parts are fitted, the revert of
// unpaid previews, entering the modify mode, its panels, and what quitting keeps.
#include "garage/GarageManager.h"
#include "garage/MenuCamera.h"
#include "garage/ParcaKategorileri.h"
#include "platform/core/Checked.h"
#include "platform/core/SceneObject.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Controls.h"
#include "state/Counts.h"
#include "state/Keys.h"
#include "state/StockParca.h"

namespace rs {

namespace {
// modifyToggleKapat(6) switches without the click; 7 closes every panel.
constexpr int silentPanel = 6;
constexpr int noPanel = 7;
}  // namespace

void GarageManager::TakiliParcalariAc() {
    int v = selected();
    if (v < 0 || v >= vehicleCount) {
        return;
    }
    int c = prefs().getInt(keys::GecerliParca);
    const ParcaKategorisi* k =
        checkedAt(parcaKategorileri, c, log(), "the part categories", "GecerliParca");
    if (k == nullptr) {
        return;
    }
    int n = prefs().getInt(keys::HangiParca);
    if (n == 0) {
        prefs().setInt(k->takiliKey, k->stride * v);
        return;
    }
    if (n < 1 || n > k->sonParca) {
        return;
    }
    std::optional<std::string> key = keys::partKey(c, v, n, log());
    if (!key || prefs().getInt(*key) != 1) {
        return;
    }
    BuyBtn->setActive(false);
    AracFiyatText->text.clear();
    SceneObject* parca =
        checkedRef(parcaListesi(c), k->stride * v + n, log(), k->listeAdi, "HangiParca");
    if (parca != nullptr && parca->activeInHierarchy()) {
        prefs().setInt(k->takiliKey, k->stride * v + n);
    }
}

// Part previews need no flag: showing the fitted parts again takes any preview off.
void GarageManager::GeriButtonSepetKontrol() {
    for (size_t c = 0; c < parcaKategorileri.size(); ++c) {
        std::vector<SceneObject*>& liste = parcaListesi(static_cast<int>(c));
        ParcakapatAc(liste);
        if (SceneObject* takili =
                checkedRef(liste, prefs().getInt(parcaKategorileri[c].takiliKey), log(),
                           parcaKategorileri[c].listeAdi, parcaKategorileri[c].takiliKey)) {
            takili->setActive(true);
        }
    }
    StockParcaAc(1, 0, 0);
    StockParcaAc(2, 10, 6);
    StockParcaAc(3, 20, 12);
    onizlemeyiGeriAl();
    prefs().setInt(keys::BoyaAl, 0);
    prefs().setInt(keys::KaplamaAl, 0);
    BuyBtn->setActive(false);
}

// The baseline only means something once the modify mode took it on this controller: a flag
// left at 1 by a game killed in the modify mode must not put the scene's first values over paint
// that was paid for.
void GarageManager::onizlemeyiGeriAl() {
    Material* boya = modifyKaydedildi_ ? seciliBoya() : nullptr;
    if (boya == nullptr) {
        return;
    }
    if (prefs().getInt(keys::BoyaAl) == 1) {
        boya->color = SonBoya;
    }
    if (prefs().getInt(keys::KaplamaAl) == 1) {
        boya->mainTexture = SonKaplama;
        boya->color = SonBoya;
    }
}

void GarageManager::StockParcaAc(int hArac, int k, int l) {
    StokParcaGoster(Egzozlar, Korumalar, hArac, k, l, prefs());
}

// An unpaid preview still on the vehicle goes back first; else taking the baseline would keep
// it for free.
void GarageManager::ModifyBtnKaydedici() {
    if (prefs().getInt(keys::BoyaAl) == 1 || prefs().getInt(keys::KaplamaAl) == 1) {
        onizlemeyiGeriAl();
    }
    prefs().setInt(keys::SonSeciliArac, selected());
    if (Material* boya = seciliBoya()) {
        SonBoya = boya->color;
        SonKaplama = boya->mainTexture;
        modifyKaydedildi_ = true;
    }
    prefs().setInt(keys::KaplamaAl, 0);
    prefs().setInt(keys::BoyaAl, 0);
}

void GarageManager::modifyToggleKapat(int hangiT) {
    if (hangiT != silentPanel && !Seskaynagi->isPlaying()) {
        SesCal(3);
    }
    if (hangiT != noPanel && (hangiT < 0 || hangiT >= static_cast<int>(ModfiyPaneller.size()))) {
        log().error("modify panel " + std::to_string(hangiT) + " does not exist; nothing switched");
        return;
    }
    for (size_t i = 0; i < ModifyToggle.size(); ++i) {
        for (SceneObject* panel : ModfiyPaneller) {
            panel->setActive(false);
        }
        if (static_cast<int>(i) != hangiT) {
            ModifyToggle[i]->setIsOnWithoutNotify(false);
            if (SceneObject* panel = checkedRef(ModfiyPaneller, static_cast<long long>(i), log(),
                                                "ModfiyPaneller", "ModifyToggle")) {
                panel->setActive(false);
            }
            if (menuCamera != nullptr) {
                menuCamera->velY = 14;
                menuCamera->newDistance = 6;
            }
        }
        if (hangiT != noPanel) {
            ModfiyPaneller[static_cast<size_t>(hangiT)]->setActive(true);
        }
    }
    // The chosen toggle reads on however it was reached (a click on it while on turns it off).
    if (hangiT >= 0 && hangiT < static_cast<int>(ModifyToggle.size())) {
        ModifyToggle[static_cast<size_t>(hangiT)]->setIsOnWithoutNotify(true);
    }
}

// A game quit with an unpaid preview on the vehicle keeps only what was paid; the look of the
// vehicle remembered on entering the modify mode is saved.
void GarageManager::onApplicationQuit() {
    if (BuyBtn->activeInHierarchy() || prefs().getInt(keys::BoyaAl) == 1 ||
        prefs().getInt(keys::KaplamaAl) == 1) {
        GeriButtonSepetKontrol();
    }
    if (prefs().getInt(keys::SonSeciliArac) == selected()) {
        BoyaKayit();
    }
    prefs().setInt(keys::KaplamaAl, 0);
    prefs().setInt(keys::BoyaAl, 0);
}

}  // namespace rs
