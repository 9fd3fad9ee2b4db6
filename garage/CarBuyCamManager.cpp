// Purchase-camera relay.
#include "garage/CarBuyCamManager.h"

#include "platform/core/Describe.h"

namespace rs {

// Both action lists are optional, so a scene may bind just one of them.
void CarBuyCamManager::describe(Describe<CarBuyCamManager>& d) {
    d.bind("AnimBasla", &CarBuyCamManager::AnimBasla)
        .optional()
        .bind("AnimBitir", &CarBuyCamManager::AnimBitir)
        .optional()
        .op("AnimSonu", &CarBuyCamManager::AnimSonu);
}

// Enabling the component is what fires the start actions.
void CarBuyCamManager::onEnable() {
    AnimBasla.invoke();
}

void CarBuyCamManager::AnimSonu() {
    AnimBitir.invoke();
}

}  // namespace rs
