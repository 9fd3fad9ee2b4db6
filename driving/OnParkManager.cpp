// Front volume of a parking slot: reports the vehicle's front end to the slot's rear volume.
#include "driving/OnParkManager.h"

#include "driving/ArkaParkManager.h"
#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"

namespace rs {

void OnParkManager::describe(Describe<OnParkManager>& d) {
    d.bind("arkaParkManager", &OnParkManager::arkaParkManager).optional();
}

// The slot's own rear volume, never whichever rear zone happens to be active: a trailer
// mission shows a second slot, and reporting there would leave this slot unable to park.
void OnParkManager::start() {
    if (arkaParkManager == nullptr && object().parent() != nullptr) {
        arkaParkManager = object().parent()->getComponent<ArkaParkManager>();
    }
    if (arkaParkManager == nullptr) {
        log().error("front parking volume " + object().path() +
                    " has no rear volume: neither set nor on its parent");
    }
}

void OnParkManager::onTriggerEnter(SceneObject& other) {
    if (other.tag() == "Player" && arkaParkManager != nullptr) {
        arkaParkManager->endEntered(true);
    }
}

void OnParkManager::onTriggerStay(SceneObject& other) {
    if (other.tag() == "Player" && arkaParkManager != nullptr) {
        arkaParkManager->endStayed();
    }
}

void OnParkManager::onTriggerExit(SceneObject& other) {
    if (other.tag() == "Player" && arkaParkManager != nullptr) {
        arkaParkManager->endLeft(true);
    }
}

}  // namespace rs
