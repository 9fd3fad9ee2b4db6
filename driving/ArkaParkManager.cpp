// Rear volume of a parking slot: owns the slot's state and markers and parks the vehicle.
#include "driving/ArkaParkManager.h"

#include "driving/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Keys.h"

namespace rs {

namespace {
constexpr Color white{1, 1, 1, 1};
constexpr Color blue{0, 0, 1, 1};
constexpr Color green{0, 1, 0, 1};
// At or below this the vehicle counts as stopped in the slot.
constexpr float parkedKmh = 0.5f;
constexpr int entrySound = 0;
}  // namespace

void ArkaParkManager::describe(Describe<ArkaParkManager>& d) {
    d.bind("ParkAlani", &ArkaParkManager::ParkAlani)
        .bind("ParentObje", &ArkaParkManager::ParentObje);
}

void ArkaParkManager::onEnable() {
    tint(white);
}

void ArkaParkManager::start() {
    ArkaPark = false;
    OnPark = false;
    gameManager = scene().findObjectOfType<GameManager>();
}

void ArkaParkManager::onTriggerEnter(SceneObject& other) {
    if (other.tag() == "Player") {
        endEntered(false);
    }
}

void ArkaParkManager::onTriggerStay(SceneObject& other) {
    if (other.tag() == "Player") {
        endStayed();
    }
}

void ArkaParkManager::onTriggerExit(SceneObject& other) {
    if (other.tag() == "Player") {
        endLeft(false);
    }
}

// A volume can report before this slot's first frame when it is shown during a frame; the slot
// counts from its first frame, which clears both flags, so such a report is let go.
void ArkaParkManager::endEntered(bool front) {
    if (gameManager == nullptr) {
        return;
    }
    (front ? OnPark : ArkaPark) = true;
    tint(blue);
    if (front ? ArkaPark : OnPark) {
        return;
    }
    gameManager->SesKaynagi->playOneShot(gameManager->Sesler[entrySound]);
}

void ArkaParkManager::endStayed() {
    if (gameManager == nullptr || (!ArkaPark && !OnPark)) {
        return;
    }
    tint(blue);
    if (!ArkaPark || !OnPark) {
        return;
    }
    tint(green);
    VehicleController* arac = gameManager->aracBileseni();
    if (arac == nullptr) {
        return;
    }
    if (arac->speedKmh() > parkedKmh) {
        gameManager->ParkEt->setActive(false);
        return;
    }
    gameManager->GameOverElfreni();
    if (auto* marker = ParentObje->getComponent<ParticleEffect>()) {
        marker->setEmitting(false);
    }
    ArkaPark = false;
    OnPark = false;
    gameManager->ParkEt->setActive(true);
}

void ArkaParkManager::endLeft(bool front) {
    if (gameManager == nullptr) {
        return;
    }
    gameManager->ParkEt->setActive(false);
    (front ? OnPark : ArkaPark) = false;
    tint(white);
}

void ArkaParkManager::tint(const Color& color) {
    if (auto* marking = ParkAlani->getComponent<MeshRenderer>()) {
        marking->color = color;
    }
}

}  // namespace rs
