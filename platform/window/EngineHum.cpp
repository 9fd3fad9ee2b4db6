// The engine's drone.
#include "platform/window/EngineHum.h"

#include <algorithm>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Runtime.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/window/VoiceMixer.h"

namespace rs {

// Turns the current vehicle's speed into a pitch and a gain on each update and hands both to the
// voice mixer. Silence is sent as a gain of zero, and a missing vehicle counts as a stopped engine
// at speed 0.
EngineHum::Sound EngineHum::soundFor(bool running, float speedKmh, float masterGain) {
    const float speed = std::clamp(speedKmh, 0.0f, 160.0f);
    // At 100 km/h the pitch is 147 and the gain 0.16 of the master.
    const float pitch = 42 + speed * 1.05f;
    return {pitch, running ? (0.1f + speed * 0.0006f) * masterGain : 0};
}

void EngineHum::update(const Runtime& runtime, VoiceMixer& mixer) {
    VehicleController* vehicle = VehicleController::current();
    const bool running = vehicle != nullptr && vehicle->engineRunning() && runtime.timeScale() > 0;
    const Sound sound = soundFor(running, vehicle != nullptr ? vehicle->speedKmh() : 0,
                                 runtime.audio().masterGain());
    mixer.setHum(sound.pitch, sound.gain);
}

}  // namespace rs
