// Wheel tuning: what the camber and suspension step needs of a vehicle. The vehicle package's
// VehicleController meets it through a small adapter, so the step lives here once for both
// scenes without the game layer reaching into the package.
#pragma once

namespace rs {

enum class Axle { Front, Rear };

class WheelTuning {
public:
    virtual ~WheelTuning() = default;
    // Both wheels of the axle, right then left, written directly (not through the package's
    // customisation operations, which act on its current player vehicle).
    virtual void setCamber(Axle axle, float degrees) = 0;
    virtual void setSuspension(Axle axle, float distance) = 0;
};

}  // namespace rs
