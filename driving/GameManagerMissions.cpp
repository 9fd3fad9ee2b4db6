// Driving-scene controller: the mission flow, from the park button to the fee and the next
// mission, and the scene changes.
#include <string>

#include "driving/GameManager.h"
#include "driving/GorevManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/RouteGuide.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PrefStore.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/PlayerCamera.h"
#include "platform/vehicle/TrailerCoupling.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Adverts.h"
#include "state/Counts.h"
#include "state/Keys.h"
#include "state/Para.h"

namespace rs {

namespace {

// Carries a mission from parking to payment and on to the next one, and changes scenes. The park
// button hands over to the mission's GorevManager; LevelSonuKapatici closes the mission, shows the
// finish panel and starts the fee count-up; NextLevel restores the driving controls and activates
// another mission. gorevBitti_ keeps a mission from paying twice, and paraSayimi_ retires older
// count-ups.
constexpr int parkSesi = 10;
constexpr int bitisSesi = 3;
constexpr int gorevUcreti = 300;
constexpr int sonGorev = missionCount - 1;
constexpr double mesajSuresi = 4;
constexpr double odemeBeklemesi = 0.8;
// In practice one frame: the counter rises once a frame.
constexpr double sayimAdimi = 0.00002;
constexpr double perdeSuresi = 0.9;
constexpr double sahneBeklemesi = 0.1;

}  // namespace

void GameManager::ParkEtButton() {
    if (gorevManager != nullptr) {
        gorevManager->PanelAcici();
    }
    SesKaynagi->playOneShot(Sesler[parkSesi]);
}

// The text is taken by value, so the coroutine holds its own copy however long it waits.
Routine GameManager::GorevTextYaz(std::string yaz) {
    if (auto* label = GorevYazi->getComponent<Text>()) {
        label->text = yaz;
    }
    GorevYazi->setActive(true);
    co_await waitSeconds(mesajSuresi);
    GorevYazi->setActive(false);
}

// A mission ends and pays once per activation: two completions due in one frame, or a second
// park at a finished trailer checkpoint, end nothing more.
void GameManager::LevelSonuKapatici() {
    if (gorevBitti_) {
        return;
    }
    gorevBitti_ = true;
    if (reklam != nullptr) {
        reklam->showBanner();
    }
    if (routeGuide != nullptr) {
        routeGuide->stop();
    }
    targeticon->setEnabled(false);
    SurusPanel->setActive(false);
    PauseBtn->setActive(false);
    SesKaynagi->playOneShot(Sesler[bitisSesi]);
    // The fuel steps store 1 under this key; a mission end stores 0.
    prefs().setInt(keys::HangiOdul, 0);
    FinishPanel->setActive(true);
    // The bonus would be overwritten by the count-up's last step: it waits for it.
    if (OdulBtn != nullptr) {
        OdulBtn->interactable = false;
    }
    int secili = prefs().getInt(keys::SeciliGorev);
    int kilitli = prefs().getInt(keys::KilitliGorev);
    // Only a mission at or past KilitliGorev moves it, by one: with 5 stored, finishing 5 gives 6
    // and replaying 3 changes nothing. The last mission has no successor.
    if (secili >= kilitli && secili != sonGorev) {
        prefs().setInt(keys::KilitliGorev, kilitli + 1);
    }
    // Raised before the call, so this count-up holds the newest number and an older one still
    // waiting sees a mismatch.
    startRoutine(ParaYazdir(++paraSayimi_));
}

// The fee is paid before the wait, whatever becomes of the panel; a newer count-up takes the
// labels over from this one.
Routine GameManager::ParaYazdir(unsigned sayim) {
    money = 0;
    FParaText->text.clear();
    ReklamliOdulText->text.clear();
    // Shows the balance before the fee is added; the new one appears when the count ends.
    TParatext->text = runtime().numbers().grouped(prefs().getInt(keys::Para));
    // Mission 0 pays 300, mission 4 pays 300 x 4 + 300 = 1500.
    int ucret = gorevUcreti * prefs().getInt(keys::SeciliGorev) + gorevUcreti;
    prefs().setInt(keys::UcretTam, ucret);
    ParaEkle(prefs(), ucret);
    co_await waitSeconds(odemeBeklemesi);
    // If the panel was closed during the wait, just the display is dropped.
    if (sayim != paraSayimi_ || !FinishPanel->activeInHierarchy()) {
        co_return;
    }
    do {
        // At time scale 1 a step adds 10, so a fee of 300 takes 30 steps; at 0.5 it adds 5.
        money += static_cast<int>(10 * runtime().timeScale());
        co_await waitSeconds(sayimAdimi);
        if (sayim != paraSayimi_) {
            co_return;
        }
        FParaText->text = runtime().numbers().grouped(money);
    } while (money < ucret);
    TParatext->text = runtime().numbers().grouped(prefs().getInt(keys::Para));
    // The offer shown is double the fee, 600 for mission 0.
    ReklamliOdulText->text = runtime().numbers().grouped(2LL * ucret);
    if (OdulBtn != nullptr) {
        OdulBtn->interactable = reklam != nullptr;
    }
}

void GameManager::NextLevel() {
    if (gorevManager != nullptr && gorevManager->HangiPanel == GorevManager::Paneller::AracCek) {
        if (truckTrailer != nullptr) {
            truckTrailer->release();
        }
        DorseBtn->setActive(false);
        if (auto* kamera = scene().findObjectOfType<PlayerCamera>()) {
            kamera->refocus();
        }
    }
    SiyahEkran->setActive(true);
    schedule(&GameManager::SiyahEkranKapat, perdeSuresi);
    GorevCam->setActive(false);
    MainCam->setEnabled(true);
    if (prefs().getInt(keys::SeciliGorev) == sonGorev) {
        // The upper bound keeps the last mission, just finished, from being drawn again.
        prefs().setInt(keys::SeciliGorev, runtime().random().range(0, sonGorev - 1));
        SahneGonderDirekt(1);
    } else {
        prefs().setInt(keys::SeciliGorev, prefs().getInt(keys::SeciliGorev) + 1);
    }
    SurusPanel->setActive(true);
    PauseBtn->setActive(true);
    StartStop(false);
    SesKaynagi->stop();
    // Lifts the FreezeAll that GameOverElfreni puts on the body.
    freeVehicle();
    // Comes last, as it reads the SeciliGorev stored above.
    GorevAc();
}

void GameManager::freeVehicle() {
    SceneObject* secili = arac();
    if (auto* body = secili == nullptr ? nullptr : secili->getComponent<RigidBody>()) {
        body->setConstraints(RigidBody::Constraints::None);
    }
}

void GameManager::SahneGonder(int i) {
    startRoutine(SahneGonderGeciktir(i));
}

Routine GameManager::SahneGonderGeciktir(int hsahne) {
    co_await waitSeconds(sahneBeklemesi);
    runtime().loadSceneAsync(hsahne);
}

void GameManager::SahneGonderDirekt(int i) {
    // The caller may be paused at scale 0; SahneGonder leaves the scale as it is.
    runtime().setTimeScale(1);
    runtime().loadSceneAsync(i);
}

// Writes the stored balance to the label, which must not be null.
void GameManager::ParaGuncelle(Text* i) {
    i->text = runtime().numbers().grouped(prefs().getInt(keys::Para));
}

}  // namespace rs
