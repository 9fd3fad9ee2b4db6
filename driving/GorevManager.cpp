// Mission manager: the park button's step for each mission kind, and the props it switches.
#include "driving/GorevManager.h"

#include <array>
#include <string>

#include "driving/GameManager.h"
#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/nav/RouteGuide.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PrefStore.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Keys.h"

namespace rs {

namespace {

// The mission message of each repair kind, by kind number.
constexpr std::array<const char*, 4> gorevMesaji{
    {"Fill vehicle battery!", "Change tires!", "Tow the vehicle!", "Refuel the vehicle!"}};
// The trailer kind is number 4, one past the last index of the table above, so mesaj falls through
// to this text.
constexpr const char* dorseMesaji = "Take car trailer!";
constexpr double perdeSuresi = 0.9;

}  // namespace

// The cast to an unsigned type turns a negative kind into a huge number, so a single comparison
// covers both ends. Whatever lies outside 0 to 3 gets the trailer message.
const char* GorevManager::mesaj(Paneller kind) {
    const auto k = static_cast<size_t>(kind);
    return k < gorevMesaji.size() ? gorevMesaji[k] : dorseMesaji;
}

void GorevManager::describe(Describe<GorevManager>& d) {
    // The range matches the values of Paneller, because setKindNumber casts the number it is given
    // without checking it.
    d.bind("SonrakiCP", &GorevManager::SonrakiCP)
        .optional()
        .bind("AracObjeler", &GorevManager::AracObjeler)
        .bind("CamKonum", &GorevManager::CamKonum)
        .property("HangiPanel", &GorevManager::kindNumber, &GorevManager::setKindNumber)
        .range(0, 4);
}

// Each count is the highest prop index the kind uses, plus one. The tyre kind switches props 2 and
// 3 here and 0, 1 and 3 in TamirManager, so it needs four. A new prop index in either class has to
// be reflected here.
int GorevManager::propsNeeded(Paneller kind) {
    switch (kind) {
        case Paneller::Aku:
        case Paneller::Cekici:
            return 3;
        case Paneller::Lastik:
        case Paneller::AracCek:
            return 4;
        case Paneller::Yakit:
            return 2;
    }
    return 0;
}

// Enabling the mission object again arms it for one more task.
void GorevManager::onEnable() {
    taskOpened_ = false;
}

void GorevManager::start() {
    gameManager = scene().findObjectOfType<GameManager>();
    routeGuide = scene().findObjectOfType<RouteGuide>();
}

void GorevManager::PanelAcici() {
    // The pointer is filled in by start, so a press before that does nothing. The private steps
    // called from here use gameManager without testing it again and rely on this check.
    if (gameManager == nullptr) {
        return;
    }
    switch (HangiPanel) {
        case Paneller::Aku:
        case Paneller::Lastik:
        case Paneller::Cekici:
        case Paneller::Yakit:
            openTask(kindNumber());
            break;
        case Paneller::AracCek:
            trailerPark();
            break;
        default:
            break;
    }
}

void GorevManager::openTask(int kind) {
    // The two tests cover different moments: the flag still blocks a press after the task has
    // removed its panel, and the pointer blocks one if the object was enabled again while a panel
    // is open.
    if (taskOpened_ || KlonGPanel != nullptr) {
        return;
    }
    taskOpened_ = true;
    // The press has opened this activation's one task: the button would only lie over the panel.
    gameManager->ParkEt->setActive(false);
    startRoutine(gameManager->GorevTextYaz(mesaj(static_cast<Paneller>(kind))));
    // The kind number is the index into GorevPaneller, so the scene must list the four repair
    // panels in the order of Paneller.
    KlonGPanel = &scene().instantiate(*gameManager->GorevPaneller[static_cast<size_t>(kind)],
                                      *gameManager->GorevPanelKonum);
    PanelGoster();
    // The props are swapped after PanelGoster has raised the black screen, so the player does not
    // see them jump.
    switch (HangiPanel) {
        case Paneller::Aku:
            prop(0, false);
            prop(1, true);
            prop(2, false);
            break;
        case Paneller::Lastik:
            prop(2, false);
            prop(3, true);
            break;
        case Paneller::Cekici: {
            prop(2, false);
            SceneObject* araba = propAt(0);
            SceneObject* cekici = propAt(1);
            // Both objects are checked before either is touched, so a badly set up scene leaves
            // the car and truck as they were.
            if (araba == nullptr || cekici == nullptr || araba->children().empty() ||
                cekici->children().empty()) {
                log().error("tow mission '" + object().path() +
                            "' needs a car and a truck, each with a first child");
                break;
            }
            araba->children().front()->setActive(false);
            cekici->setActive(true);
            // From now on the car moves with the truck's hook point.
            araba->setParent(*cekici->children().front());
            break;
        }
        case Paneller::Yakit:
            prop(0, false);
            prop(1, true);
            break;
        // PanelAcici sends the trailer kind to trailerPark, so this case has nothing to do.
        case Paneller::AracCek:
            break;
    }
}

// The trailer kind's two parks: at the pick-up the player is sent on with the trailer, at the
// checkpoint the mission ends if a trailer was hitched.
void GorevManager::trailerPark() {
    if (SonrakiCP == nullptr) {
        log().error("trailer mission '" + object().path() + "' has no SonrakiCP");
        return;
    }
    // SonrakiCP itself records the progress: the first park switches it on below, so finding it
    // active means this is the second park. The scene must start with it inactive, or the first
    // park would be judged as the last.
    if (SonrakiCP->activeInHierarchy()) {
        if (gameManager->DorseBtn->activeInHierarchy()) {
            gameManager->LevelSonuKapatici();
        } else {
            gameManager->GameOverPanel->setActive(true);
        }
        return;
    }
    startRoutine(gameManager->GorevTextYaz(mesaj(Paneller::AracCek)));
    gameManager->SiyahEkran->setActive(true);
    gameManager->schedule(&GameManager::SiyahEkranKapat, perdeSuresi);
    gameManager->StartStop(false);
    // With its constraints cleared, the vehicle's body is free to move and turn again for the
    // drive to the checkpoint.
    if (VehicleController* arac = gameManager->aracBileseni()) {
        if (auto* body = arac->object().getComponent<RigidBody>()) {
            body->setConstraints(RigidBody::Constraints::None);
        }
    }
    prop(0, false);
    prop(1, true);
    prop(2, false);
    prop(3, true);
    SonrakiCP->setActive(true);
    if (routeGuide != nullptr) {
        // The selected mission number names the route. Its destination is moved to the checkpoint
        // before guiding starts, so the guide does not lead to the old one.
        int gorev = prefs().getInt(keys::SeciliGorev);
        routeGuide->setDestination(gorev, SonrakiCP->worldPosition());
        routeGuide->guideTo(gorev);
    }
}

// Needs gameManager to be set. The driving panel and main camera go off as the mission camera
// comes on, all behind the black screen, which closes itself after 0.9 seconds.
void GorevManager::PanelGoster() {
    gameManager->SiyahEkran->setActive(true);
    gameManager->schedule(&GameManager::SiyahEkranKapat, perdeSuresi);
    gameManager->SurusPanel->setActive(false);
    gameManager->MainCam->setEnabled(false);
    gameManager->GorevCam->setActive(true);
    // Without a CamKonum the mission camera stays at the pose it already has.
    if (CamKonum != nullptr) {
        gameManager->GorevCam->setWorldPosition(CamKonum->worldPosition());
        gameManager->GorevCam->setWorldRotation(CamKonum->worldRotation());
    }
}

// Returns null for an index outside the list, and an entry may itself be null, so callers test the
// result. The sign is tested before the cast, which would turn -1 into a huge index.
SceneObject* GorevManager::propAt(int i) {
    if (i < 0 || static_cast<size_t>(i) >= AracObjeler.size()) {
        log().error("mission '" + object().path() + "' has no prop " + std::to_string(i) +
                    " in AracObjeler; step skipped");
        return nullptr;
    }
    return AracObjeler[static_cast<size_t>(i)];
}

void GorevManager::prop(int i, bool shown) {
    if (SceneObject* o = propAt(i)) {
        o->setActive(shown);
    }
}

}  // namespace rs
