// Driving-scene controller: creation, the first frame, vehicle placement, mission activation and
// the per-frame routine.
#include "driving/GameManager.h"

#include <string>

#include "driving/GorevManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/ActionList.h"
#include "platform/core/Checked.h"
#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/nav/RouteGuide.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/TrailerCoupling.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Adverts.h"
#include "state/Counts.h"
#include "state/Keys.h"

namespace rs {

// Sets up and runs the driving scene. The description ties scene names to fields and operations,
// and declares minimum list lengths. Creation repairs the stored selection and places the vehicle,
// the first frame activates a mission unless free mode is on, and each later frame moves a marker
// with the vehicle and runs the fuel, speed and stop-button steps. The chosen vehicle and mission
// are not held in fields: they are read from SeciliArac and SeciliGorev in the store, so the
// repair must come before anything that indexes by them.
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
        .bind("OdulBtn", &GameManager::OdulBtn)
        .optional()
        .op("ParkEtButton", &GameManager::ParkEtButton)
        .op("NextLevel", &GameManager::NextLevel)
        .op("SahneGonder", &GameManager::SahneGonder)
        .op("SahneGonderDirekt", &GameManager::SahneGonderDirekt)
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
    // The fuel steps set the scale to 0 and SahneGonder changes scene without restoring it, so
    // play is set running here.
    runtime().setTimeScale(1);
    routeGuide = scene().findObjectOfType<RouteGuide>();
    reklam = scene().findObjectOfType<Adverts>();
    // holdSpeed writes its throttle to the store; a 1 left from an earlier run is cleared.
    prefs().setFloat(keys::GazBas, 0);
    repairStoredSelection();
    if (prefs().getInt(keys::FreeAktif) == 1) {
        // Free mode uses mission 0's start point: AracKonumGonder, reached through AracAc below,
        // reads this number, so it must be written first.
        prefs().setInt(keys::SeciliGorev, 0);
        FreeObjeler->setActive(true);
    }
    AracAc();
    ParcaAc();
    schedule(&GameManager::SiyahEkranKapat, 1.0);
    SetQuality(prefs().getInt(keys::qualityIndexPref));
}

void GameManager::start() {
    // Needs reklam, which awake has looked up.
    lockAdvertButtons();
    SetSesLevel(storedFloat(keys::SesDuzeyi));
    SesSlider->setValue(storedFloat(keys::SesDuzeyi));
    // With FreeAktif at 1 no mission is activated, and the vehicle just stands where awake put it.
    if (prefs().getInt(keys::FreeAktif) == 0) {
        GorevAc();
    }
}

void GameManager::update() {
    if (SceneObject* secili = arac()) {
        AracKonum->setWorldPosition(secili->worldPosition());
        AracKonum->setWorldRotation(secili->worldRotation());
    }
    // The order matters: drainFuel can stop the engine, and showStopButton leaves StopE alone once
    // it is off. holdSpeed opens GazAcik after drainFuel has read it, so that throttle uses fuel
    // from the next frame on.
    drainFuel();
    holdSpeed();
    showStopButton();
}

// The save is outside input: a vehicle or mission number it cannot name would index past the
// scene's lists at every step that reads it. It starts the scene on vehicle 0 or mission 0.
void GameManager::repairStoredSelection() {
    int secili = prefs().getInt(keys::SeciliArac);
    // Valid numbers run from 0 to vehicleCount - 1, so vehicleCount itself is refused too.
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

// Reads the stored number anew at each call, so a changed selection counts at once. Callers must
// test for nullptr.
SceneObject* GameManager::arac() {
    return checkedRef(Araclar, prefs().getInt(keys::SeciliArac), log(), "Araclar", "SeciliArac");
}

VehicleController* GameManager::aracBileseni() {
    SceneObject* secili = arac();
    return secili == nullptr ? nullptr : secili->getComponent<VehicleController>();
}

// Leaves just the selected vehicle active; with no valid selection all of them stay off.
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
    // Placed after the move to the scene root, so the world pose is set under the final parent.
    AracKonumGonder();
    // A stored 0 gives semi-automatic with the gear panel shown; another number turns both off.
    // GearSec also writes the number back, unchanged here.
    GearSec(prefs().getInt(keys::SeciliGear));
}

// Puts the vehicle at the selected mission's start point. Just AracAc calls it: NextLevel does
// not, so a following mission in the same scene starts from where the vehicle stands.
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
    // The physics body gets the same pose as the scene object, so the two agree.
    if (auto* body = secili->getComponent<RigidBody>()) {
        body->moveTo(position, rotation);
    }
}

// Switches the scene to the mission in SeciliGorev, undoing what LevelSonuKapatici turned off for
// the target icon and the route. Both start and NextLevel call it, the latter after storing the
// new number.
void GameManager::GorevAc() {
    for (SceneObject* gorev : Gorevler) {
        gorev->setActive(false);
    }
    // A park button left up by the last mission's slot would open this one's task there.
    ParkEt->setActive(false);
    // Re-arms LevelSonuKapatici, which would otherwise return early and never pay for this
    // mission.
    gorevBitti_ = false;
    int secili = prefs().getInt(keys::SeciliGorev);
    if (SceneObject* gorev = checkedRef(Gorevler, secili, log(), "Gorevler", "SeciliGorev")) {
        gorev->setActive(true);
    }
    targeticon->setEnabled(true);
    if (routeGuide != nullptr) {
        routeGuide->guideTo(secili);
    }
    // Looked up after the switch above, so the previous mission's manager is not kept.
    gorevManager = scene().findObjectOfType<GorevManager>();
    // truckTrailer is refreshed for AracCek missions alone and may be stale in others; NextLevel
    // tests the same condition before using it.
    if (gorevManager != nullptr && gorevManager->HangiPanel == GorevManager::Paneller::AracCek) {
        truckTrailer = scene().findObjectOfType<TrailerCoupling>();
    }
}

void GameManager::SiyahEkranKapat() {
    SiyahEkran->setActive(false);
}

// 0 pauses the game and 1 is normal speed; scene controls reach it by name through the
// description.
void GameManager::ZamanDur(float i) {
    runtime().setTimeScale(i);
}

// Searched over the whole scene, hidden panels too: the finish panel, the fuel station's offer
// and the out-of-fuel panel are hidden at the start.
void GameManager::lockAdvertButtons() {
    if (reklam != nullptr) {
        return;
    }
    // A depth-first walk with its own stack. The raw pointers stay valid because nothing is
    // created or destroyed during the walk.
    std::vector<SceneObject*> open{&scene().root()};
    while (!open.empty()) {
        SceneObject* o = open.back();
        open.pop_back();
        // Children are pushed before the button test, so skipping an object without a button does
        // not skip what lies below it.
        for (const auto& child : o->children()) {
            open.push_back(child.get());
        }
        auto* button = o->getComponent<Button>();
        if (button == nullptr) {
            continue;
        }
        for (const ActionCall& call : button->onClick.calls()) {
            // A call may have no operation, hence the null test before its name is read. One
            // matching call locks the whole button, along with its other calls.
            if (call.op != nullptr && call.op->name == "ShowRewardedAd") {
                button->interactable = false;
            }
        }
    }
}

}  // namespace rs
