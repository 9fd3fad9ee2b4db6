// Speedometer: the speed and the gear of the current vehicle, written when they change.
#include "platform/vehicle/Speedometer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Describe.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/VehicleController.h"

namespace rs {

namespace {

// Slower than this the vehicle stands, as the engine buttons reckon it.
constexpr float standingKmh = 0.5f;

}  // namespace

// Digits is the one binding without optional(), and update() writes through it with no null check,
// while Gear and Dial are tested there. The range of dialKmh leaves out zero, because update()
// divides by it.
void Speedometer::describe(Describe<Speedometer>& d) {
    d.bind("Digits", &Speedometer::Digits)
        .bind("Gear", &Speedometer::Gear)
        .optional()
        .bind("Dial", &Speedometer::Dial)
        .optional()
        .bind("dialKmh", &Speedometer::dialKmh)
        .optional()
        .range(10, 1000);
}

// The order of the tests decides: a stopped engine reads P even with reverse engaged.
std::string Speedometer::gearLetter(VehicleController& vehicle) {
    VehicleDynamics* d = vehicle.dynamics();
    if (!vehicle.engineRunning()) {
        return "P";
    }
    if (vehicle.gear() < 0) {
        return "R";
    }
    // Comes before the standing test, so first gear at rest reads 1 and not N.
    if (vehicle.semiAutomatic()) {
        return std::to_string(vehicle.gear());
    }
    const bool pulling = d != nullptr && d->inputs().throttle > 0;
    return vehicle.speedKmh() < standingKmh && !pulling ? "N" : "D";
}

void Speedometer::update() {
    VehicleController* vehicle = VehicleController::current();
    if (vehicle == nullptr) {
        return;
    }
    const float kmh = vehicle->speedKmh();
    // Rounded to the nearest, so 49.6 shows 50. shownKmh_ starts at -1, which no speed rounds to,
    // so the first update writes the text even at a standstill.
    const int whole = static_cast<int>(std::lround(kmh));
    if (whole != shownKmh_) {
        shownKmh_ = whole;
        Digits->text = std::to_string(whole);
    }
    if (Gear != nullptr) {
        std::string letter = gearLetter(*vehicle);
        if (Gear->text != letter) {
            Gear->text = std::move(letter);
        }
    }
    if (Dial != nullptr) {
        // With dialKmh at 180, 90 km/h fills half; 200 km/h would give 1.11 and is held at 1.
        Dial->setFillAmount(std::min(kmh / dialKmh, 1.0f));
    }
}

}  // namespace rs
