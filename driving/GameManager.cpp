// Driving-scene controller: start-up, vehicle placement, missions and the vehicle controls.
#include "driving/GameManager.h"

#include <cmath>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Checked.h"
#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/nav/RouteGuide.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/PrefStore.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Adverts.h"
#include "state/Counts.h"
#include "state/Kamber.h"
#include "state/Keys.h"
#include "state/Plaka.h"
#include "state/VehicleWheels.h"

namespace rs {

namespace {

constexpr float fuelPerFrame = 0.000008f;
constexpr float lowFuel = 0.2f;
constexpr float emptyFuel = 0.11f;
constexpr float refillFuel = 0.9f;

// Below this the stop-engine button shows: the vehicle stands.
constexpr float standingKmh = 0.5f;
constexpr int speedFixFloor = 30;
constexpr int speedFixSkipped = 25;

constexpr Color white{1, 1, 1, 1};
constexpr Color green{0, 1, 0, 1};
constexpr Color labelGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Color labelYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};

// A float the save holds that is not a number reads as the missing value, as an edited save
// must not put an infinite volume or camber into the game.
float finiteOrMissing(float stored) {
    return std::isfinite(stored) ? stored : 0.0f;
}
}  // namespace

void GameManager::describe(Describe<GameManager>& d) {
    d.bind("Araclar", &GameManager::Araclar)
        .atLeast(vehicleCount)
        .bind("Gorevler", &GameManager::Gorevler)
        .atLeast(missionCount)
        .bind("GorevKonum", &GameManager::GorevKonum)
        .atLeast(missionCount)
        .bind("GorevPaneller", &GameManager::GorevPaneller)
        .atLeast(4)
        .bind("Egzozlar", &GameManager::Egzozlar)
        .atLeast(60)
        .bind("Korumalar", &GameManager::Korumalar)
        .atLeast(36)
        .bind("Guneslikler", &GameManager::Guneslikler)
        .atLeast(42)
        .bind("Plaka", &GameManager::Plaka)
        .bind("KaliteText", &GameManager::KaliteText)
        .bind("ParaText", &GameManager::ParaText)
        .bind("GiderText", &GameManager::GiderText)
        .bind("FParaText", &GameManager::FParaText)
        .bind("TParatext", &GameManager::TParatext)
        .bind("ReklamliOdulText", &GameManager::ReklamliOdulText)
        .bind("HizSabitText", &GameManager::HizSabitText)
        .bind("AracKonum", &GameManager::AracKonum)
        .bind("ParaPanel", &GameManager::ParaPanel)
        .bind("ReklamPanel", &GameManager::ReklamPanel)
        .bind("GameOverPanel", &GameManager::GameOverPanel)
        .bind("StopE", &GameManager::StopE)
        .bind("StartE", &GameManager::StartE)
        .bind("SurusPanel", &GameManager::SurusPanel)
        .bind("FinishPanel", &GameManager::FinishPanel)
        .bind("SiyahEkran", &GameManager::SiyahEkran)
        .bind("BenzinOverPanel", &GameManager::BenzinOverPanel)
        .bind("ParkEt", &GameManager::ParkEt)
        .bind("GorevYazi", &GameManager::GorevYazi)
        .bind("GearPanel", &GameManager::GearPanel)
        .bind("GorevCam", &GameManager::GorevCam)
        .bind("GorevPanelKonum", &GameManager::GorevPanelKonum)
        .bind("DorseBtn", &GameManager::DorseBtn)
        .bind("FreeObjeler", &GameManager::FreeObjeler)
        .bind("PauseBtn", &GameManager::PauseBtn)
        .bind("BenzinCircle", &GameManager::BenzinCircle)
        .bind("HizSabitImg", &GameManager::HizSabitImg)
        .bind("HizSabitOnay", &GameManager::HizSabitOnay)
        .bind("targeticon", &GameManager::targeticon)
        .bind("BenzinRenk", &GameManager::BenzinRenk)
        .bind("BeyazBenzinRenk", &GameManager::BeyazBenzinRenk)
        .bind("SesKaynagi", &GameManager::SesKaynagi)
        .bind("Sesler", &GameManager::Sesler)
        .atLeast(11)
        .bind("SesSlider", &GameManager::SesSlider)
        .bind("MainCam", &GameManager::MainCam)
        .op("ZamanDur", &GameManager::ZamanDur)
        .op("BenzinAzalt", &GameManager::BenzinAzalt)
        .op("HizSabitle", &GameManager::HizSabitle)
        .op("HizSabitFalse", &GameManager::HizSabitFalse)
        .op("HizlimKont", &GameManager::HizlimKont)
        .op("KornaButtonDown", &GameManager::KornaButtonDown)
        .op("KornaButtonUp", &GameManager::KornaButtonUp)
        .op("GearSec", &GameManager::GearSec)
        .op("StartStop", &GameManager::StartStop)
        .op("KontrolcuSec", &GameManager::KontrolcuSec)
        .op("SetQuality", &GameManager::SetQuality)
        .op("HangiSetButton", &GameManager::HangiSetButton)
        .op("SetSesLevel", &GameManager::SetSesLevel);
}

// Creation: runs before any controller of the scene takes its first frame, so every other
// controller finds the vehicle placed and fitted out when it starts.
void GameManager::awake() {
    runtime().setTimeScale(1);
    routeGuide = scene().findObjectOfType<RouteGuide>();
    reklam = scene().findObjectOfType<Adverts>();
    prefs().setFloat(keys::GazBas, 0);
    repairStoredSelection();
    if (prefs().getInt(keys::FreeAktif) == 1) {
        prefs().setInt(keys::SeciliGorev, 0);
        FreeObjeler->setActive(true);
    }
    AracAc();
    ParcaAc();
    schedule(&GameManager::SiyahEkranKapat, 1.0);
    SetQuality(prefs().getInt(keys::qualityIndexPref));
}

void GameManager::start() {
    SetSesLevel(finiteOrMissing(prefs().getFloat(keys::SesDuzeyi)));
    SesSlider->setValue(finiteOrMissing(prefs().getFloat(keys::SesDuzeyi)));
    if (prefs().getInt(keys::FreeAktif) == 0) {
        GorevAc();
    }
}

void GameManager::update() {
    if (SceneObject* secili = arac()) {
        AracKonum->setWorldPosition(secili->worldPosition());
        AracKonum->setWorldRotation(secili->worldRotation());
    }
    drainFuel();
    holdSpeed();
    showStopButton();
}

// The save is outside input: a vehicle or mission number it cannot name would index past the
// scene's lists at every step that reads it. It starts the scene on vehicle 0 or mission 0.
void GameManager::repairStoredSelection() {
    int secili = prefs().getInt(keys::SeciliArac);
    if (secili < 0 || secili >= vehicleCount) {
        log().error("SeciliArac " + std::to_string(secili) +
                    " names no vehicle; driving vehicle 0");
        prefs().setInt(keys::SeciliArac, 0);
    }
    int gorev = prefs().getInt(keys::SeciliGorev);
    if (gorev < 0 || gorev >= missionCount) {
        log().error("SeciliGorev " + std::to_string(gorev) +
                    " names no mission; playing mission 0");
        prefs().setInt(keys::SeciliGorev, 0);
    }
}

SceneObject* GameManager::arac() {
    return checkedRef(Araclar, prefs().getInt(keys::SeciliArac), log(), "Araclar", "SeciliArac");
}

VehicleController* GameManager::aracBileseni() {
    SceneObject* secili = arac();
    return secili == nullptr ? nullptr : secili->getComponent<VehicleController>();
}

void GameManager::AracAc() {
    for (SceneObject* a : Araclar) {
        a->setActive(false);
    }
    SceneObject* secili = arac();
    if (secili == nullptr) {
        return;
    }
    secili->setActive(true);
    secili->setParent(scene().root());
    if (VehicleController* motor = aracBileseni()) {
        motor->setSemiAutomatic(true);
    }
    AracKonumGonder();
    GearSec(prefs().getInt(keys::SeciliGear));
}

void GameManager::AracKonumGonder() {
    SceneObject* secili = arac();
    SceneObject* konum = checkedRef(GorevKonum, prefs().getInt(keys::SeciliGorev), log(),
                                    "GorevKonum", "SeciliGorev");
    if (secili == nullptr || konum == nullptr) {
        return;
    }
    Vec3 position = konum->worldPosition();
    Quat rotation = konum->worldRotation();
    secili->setWorldPosition(position);
    secili->setWorldRotation(rotation);
    if (auto* body = secili->getComponent<RigidBody>()) {
        body->moveTo(position, rotation);
    }
}

void GameManager::GorevAc() {
    for (SceneObject* gorev : Gorevler) {
        gorev->setActive(false);
    }
    int secili = prefs().getInt(keys::SeciliGorev);
    if (SceneObject* gorev = checkedRef(Gorevler, secili, log(), "Gorevler", "SeciliGorev")) {
        gorev->setActive(true);
    }
    targeticon->setEnabled(true);
    if (routeGuide != nullptr) {
        routeGuide->guideTo(secili);
    }
}

void GameManager::SiyahEkranKapat() {
    SiyahEkran->setActive(false);
}

void GameManager::ZamanDur(float i) {
    runtime().setTimeScale(i);
}

// Counts frames, not seconds, as the gauge always has: a paused game with the throttle open
// and the engine running drains too.
void GameManager::drainFuel() {
    VehicleController* motor = aracBileseni();
    if (!GazAcik || motor == nullptr || !motor->engineRunning()) {
        return;
    }
    BenzinCircle->setFillAmount(BenzinCircle->fillAmount() - fuelPerFrame);
    if (BenzinCircle->fillAmount() <= lowFuel) {
        BenzinCircle->color = BenzinRenk;
    }
    if (BenzinCircle->fillAmount() <= emptyFuel) {
        prefs().setInt(keys::HangiOdul, 1);
        StartStop(true);
        BenzinOverPanel->setActive(true);
        if (reklam != nullptr) {
            reklam->showBanner();
        }
        runtime().setTimeScale(0);
    }
}

void GameManager::holdSpeed() {
    if (!HisSabitMi) {
        return;
    }
    VehicleController* motor = aracBileseni();
    if (motor == nullptr) {
        return;
    }
    if (static_cast<double>(motor->speedKmh()) < HizLimit - 1.0) {
        prefs().setFloat(keys::GazBas, 1);
        GazAcik = true;
    } else {
        prefs().setFloat(keys::GazBas, 0);
    }
}

void GameManager::showStopButton() {
    VehicleController* motor = aracBileseni();
    if (motor == nullptr || !motor->engineRunning()) {
        return;
    }
    StopE->setActive(motor->speedKmh() <= standingKmh);
}

void GameManager::BenzinAzalt(bool i) {
    if (BenzinCircle->fillAmount() == 0) {
        BenzinOverPanel->setActive(true);
        runtime().setTimeScale(0);
        return;
    }
    GazAcik = i;
}

void GameManager::BenzinEkle() {
    BenzinCircle->setFillAmount(refillFuel);
    BenzinCircle->color = BeyazBenzinRenk;
}

void GameManager::HizSabitle() {
    HisSabitMi = !HisSabitMi;
    BenzinAzalt(HisSabitMi);
    if (HisSabitMi) {
        HizSabitImg->color = green;
        HizSabitOnay->color = green;
    } else {
        HizSabitImg->color = white;
        HizSabitOnay->color = BenzinRenk;
    }
}

void GameManager::HizSabitFalse() {
    HisSabitMi = false;
}

// While the speed fix is on, the driving buttons take the throttle it wrote for them.
std::optional<float> GameManager::throttleOverride() {
    if (!HisSabitMi) {
        return std::nullopt;
    }
    return prefs().getFloat(keys::GazBas);
}

// A driver who brakes takes over from the speed fix, as drivers expect of a cruise control.
void GameManager::brakePressed() {
    HizSabitFalse();
}

SceneObject* GameManager::releaseButton() {
    return DorseBtn;
}

bool GameManager::finishPanelShown() {
    return FinishPanel->activeInHierarchy();
}

// A target the other steps took below 30 stays there: only targets of 30 and up move.
void GameManager::HizlimKont(int i) {
    if (HizLimit >= speedFixFloor) {
        HizLimit += i;
        if (HizLimit == speedFixSkipped) {
            HizLimit = speedFixFloor;
        }
    }
    HizSabitText->text = NumberFormat::plain(HizLimit);
}

void GameManager::KornaButtonDown(int sesClip) {
    AudioClip* clip = checkedRef(Sesler, sesClip, log(), "Sesler", "a horn button");
    if (clip == nullptr) {
        return;
    }
    SesKaynagi->loop = true;
    SesKaynagi->clip = clip;
    SesKaynagi->play();
}

void GameManager::KornaButtonUp() {
    SesKaynagi->loop = false;
    SesKaynagi->stop();
    SesKaynagi->clip = nullptr;
}

void GameManager::GearSec(int i) {
    VehicleController* motor = aracBileseni();
    GearPanel->setActive(i == 0);
    if (motor != nullptr) {
        motor->setSemiAutomatic(i == 0);
    }
    prefs().setInt(keys::SeciliGear, i);
}

void GameManager::StartStop(bool aktif) {
    VehicleController* motor = aracBileseni();
    if (aktif) {
        if (motor != nullptr) {
            motor->killEngine();
        }
        StartE->setActive(true);
        StopE->setActive(false);
    } else {
        if (motor != nullptr) {
            motor->startEngine();
        }
        StartE->setActive(false);
        StopE->setActive(true);
    }
}

void GameManager::GameOverElfreni() {
    StartStop(true);
    StartE->setActive(false);
    SceneObject* secili = arac();
    if (auto* body = secili == nullptr ? nullptr : secili->getComponent<RigidBody>()) {
        body->setConstraints(RigidBody::Constraints::FreezeAll);
    }
}

void GameManager::KontrolcuSec(int i) {
    switch (i) {
        case 0:
            VehicleController::setMobileControlMode(MobileControlMode::TouchButtons);
            break;
        case 1:
            VehicleController::setMobileControlMode(MobileControlMode::SteeringWheel);
            break;
        case 2:
            VehicleController::setMobileControlMode(MobileControlMode::Tilt);
            break;
        default:
            break;
    }
}

void GameManager::SetQuality(int kalite) {
    runtime().quality().setLevel(kalite);
    prefs().setInt(keys::qualityIndexPref, kalite);
    for (Text* label : KaliteText) {
        label->color = labelGrey;
    }
    if (Text* secili = checkedRef(KaliteText, prefs().getInt(keys::HamgiKalite), log(),
                                  "KaliteText", "HamgiKalite")) {
        secili->color = labelYellow;
    }
    int level = prefs().getInt(keys::qualityIndexPref);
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
    float db = sliderValue > 0 ? 20.0f * std::log10(sliderValue) : AudioMixer::floorDecibels;
    // The scene plays through the engine's one master mixer.
    runtime().audio().setFloat("volume", db);
    prefs().setFloat(keys::SesDuzeyi, sliderValue);
}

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
    StockParcaAc(1, 0, 0);
    StockParcaAc(2, 10, 6);
    StockParcaAc(3, 20, 12);
    PlakaYazdir();
    Kamberci();
}

// The stock exhaust and bumper guard of a vehicle show unless one of its bought parts is fitted.
void GameManager::StockParcaAc(int hArac, int k, int l) {
    Egzozlar[static_cast<size_t>(k)]->setActive(true);
    Korumalar[static_cast<size_t>(l)]->setActive(true);
    int egzoz = prefs().getInt(keys::GecerliEgzoz);
    if (k < egzoz && egzoz < 10 * hArac) {
        Egzozlar[static_cast<size_t>(k)]->setActive(false);
    }
    int koruma = prefs().getInt(keys::GecerliKoruma);
    if (l < koruma && koruma < 6 * hArac) {
        Korumalar[static_cast<size_t>(l)]->setActive(false);
    }
}

void GameManager::Kamberci() {
    if (VehicleController* motor = aracBileseni()) {
        VehicleWheels tekerler(*motor);
        KamberUygula(tekerler, prefs());
    }
}

void GameManager::PlakaYazdir() {
    PlakaMetniYaz(Plaka, prefs());
    PlakaRenk(prefs().getInt(keys::PlakaRenk));
}

void GameManager::PlakaRenk(int RenkSayi) {
    PlakaBoya(Plaka, RenkSayi);
}

}  // namespace rs
