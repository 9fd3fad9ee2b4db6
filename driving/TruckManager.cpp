// Tow truck: ends the tow task when the car is up on the truck.
#include "driving/TruckManager.h"

#include "driving/GameManager.h"
#include "driving/GorevManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace rs {

void TruckManager::describe(Describe<TruckManager>& d) {
    d.op("AnimBitir", &TruckManager::AnimBitir);
}

void TruckManager::onEnable() {
    gorevManager = scene().findObjectOfType<GorevManager>();
}

void TruckManager::start() {
    gameManager = scene().findObjectOfType<GameManager>();
}

// Only while the task's panel is open: an animation that ends again (played once more, or
// looping) must not end the mission again.
void TruckManager::AnimBitir() {
    if (gameManager == nullptr || gorevManager == nullptr || gorevManager->KlonGPanel == nullptr) {
        return;
    }
    gameManager->SesKaynagi->loop = false;
    gameManager->SesKaynagi->clip = nullptr;
    gorevManager->KlonGPanel->destroy();
    gorevManager->KlonGPanel = nullptr;
    gameManager->LevelSonuKapatici();
}

}  // namespace rs
