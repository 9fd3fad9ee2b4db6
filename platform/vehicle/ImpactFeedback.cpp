// Impact feedback: each frame, the knock the current vehicle took, as a jolt and a thump.
#include "platform/vehicle/ImpactFeedback.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/vehicle/PlayerCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace rs {

void ImpactFeedback::describe(Describe<ImpactFeedback>& d) {
    d.bind("Source", &ImpactFeedback::Source)
        .bind("Clip", &ImpactFeedback::Clip)
        .bind("Camera", &ImpactFeedback::Camera)
        .optional()
        .bind("minimum", &ImpactFeedback::minimum)
        .optional()
        .range(0.1, 100)
        .bind("full", &ImpactFeedback::full)
        .optional()
        .range(0.1, 100)
        .rule("full", "must be above minimum",
              [](const ImpactFeedback& f) { return f.minimum < f.full; });
}

void ImpactFeedback::start() {
    if (Camera == nullptr) {
        Camera = scene().findObjectOfType<PlayerCamera>();
    }
}

void ImpactFeedback::update() {
    VehicleController* vehicle = VehicleController::current();
    const float knock = vehicle == nullptr ? 0.0f : vehicle->takeImpact();
    if (knock < minimum) {
        return;
    }
    // Even the lightest knock that counts is heard and felt a little.
    const float strength = std::clamp(knock / full, 0.2f, 1.0f);
    if (Camera != nullptr) {
        Camera->shake(strength);
    }
    Source->playOneShot(Clip, strength);
}

}  // namespace rs
