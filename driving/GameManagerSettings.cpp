// Driving-scene controller: quality and sound settings, and the fitted parts, camber and plate of
// the driven vehicle.
#include <cmath>

#include "driving/GameManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Checked.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Kamber.h"
#include "state/Keys.h"
#include "state/Plaka.h"
#include "state/StockParca.h"
#include "state/VehicleWheels.h"

namespace rs {

namespace {

constexpr Color labelGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Color labelYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};

// A float the save holds that is not a number reads as the missing value, as an edited save
// must not put an infinite volume or camber into the game.
float finiteOrMissing(float stored) {
    return std::isfinite(stored) ? stored : 0.0f;
}

}  // namespace

// Each read passes the finite check, so a caller that reads its setting here can compute with it
// straight away.
float GameManager::storedFloat(std::string_view key) {
    return finiteOrMissing(prefs().getFloat(key));
}

// Two saved numbers are involved: kalite sets the engine level and the far clip, while the
// highlighted label follows HamgiKalite, which HangiSetButton writes. HangiSetButton therefore has
// to run first, or the previously chosen label is lit.
void GameManager::SetQuality(int kalite) {
    runtime().quality().setLevel(kalite);
    prefs().setInt(keys::qualityIndexPref, kalite);
    for (Text* label : KaliteText) {
        label->color = labelGrey;
    }
    // The labels are all grey by now, so if checkedRef gives null for the saved index, none is
    // highlighted.
    if (Text* secili = checkedRef(KaliteText, prefs().getInt(keys::HamgiKalite), log(),
                                  "KaliteText", "HamgiKalite")) {
        secili->color = labelYellow;
    }
    int level = prefs().getInt(keys::qualityIndexPref);
    // Level 0 draws to 200, and levels 2 and 5 to 250; other levels leave the camera's present
    // distance alone.
    if (level == 0) {
        MainCam->farClip = 200;
    } else if (level == 2 || level == 5) {
        MainCam->farClip = 250;
    }
}

void GameManager::HangiSetButton(int KaliteMode) {
    prefs().setInt(keys::HamgiKalite, KaliteMode);
}

void GameManager::SetSesLevel(float sliderValue) {
    // A slider at 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB. The logarithm of zero is
    // minus infinity, so zero and below take the mixer's floor instead.
    float db = sliderValue > 0 ? 20.0f * std::log10(sliderValue) : AudioMixer::floorDecibels;
    // The scene plays through the engine's one master mixer.
    runtime().audio().setFloat("volume", db);
    // The slider position is saved, not the decibels, so a reader must convert it again before
    // giving it to the mixer.
    prefs().setFloat(keys::SesDuzeyi, sliderValue);
}

// Fitted parts are only switched on here, not off, and a part whose saved index yields nothing is
// skipped without stopping the rest.
void GameManager::ParcaAc() {
    if (SceneObject* egzoz = checkedRef(Egzozlar, prefs().getInt(keys::GecerliEgzoz), log(),
                                        "Egzozlar", "GecerliEgzoz")) {
        egzoz->setActive(true);
    }
    if (SceneObject* koruma = checkedRef(Korumalar, prefs().getInt(keys::GecerliKoruma), log(),
                                         "Korumalar", "GecerliKoruma")) {
        koruma->setActive(true);
    }
    if (SceneObject* guneslik = checkedRef(Guneslikler, prefs().getInt(keys::GecerliGuneslik),
                                           log(), "Guneslikler", "GecerliGuneslik")) {
        guneslik->setActive(true);
    }
    // For vehicle n the two offsets are (n - 1) * 10 and (n - 1) * 6, so vehicle 3 passes 20 and
    // 12.
    StockParcaAc(1, 0, 0);
    StockParcaAc(2, 10, 6);
    StockParcaAc(3, 20, 12);
    PlakaYazdir();
    Kamberci();
}

void GameManager::StockParcaAc(int hArac, int k, int l) {
    StokParcaGoster(Egzozlar, Korumalar, hArac, k, l, prefs());
}

void GameManager::Kamberci() {
    if (VehicleController* motor = aracBileseni()) {
        VehicleWheels tekerler(*motor);
        KamberUygula(tekerler, prefs());
    }
}

// The saved colour goes through PlakaRenk, which paints the plate without storing its argument, so
// a colour can be shown without changing the save.
void GameManager::PlakaYazdir() {
    PlakaMetniYaz(Plaka, prefs());
    PlakaRenk(prefs().getInt(keys::PlakaRenk));
}

void GameManager::PlakaRenk(int RenkSayi) {
    PlakaBoya(Plaka, RenkSayi);
}

}  // namespace rs
