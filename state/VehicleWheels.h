// A vehicle's wheels as the shared camber step sets them, for both scenes' Kamberci.
#pragma once

#include "state/WheelTuning.h"

namespace rs {

class VehicleController;

class VehicleWheels : public WheelTuning {
public:
    explicit VehicleWheels(VehicleController& arac) : arac_(arac) {}
    // A value the save holds that is not a number reads as the missing value: an edited save
    // must not put an infinite camber into the physics world.
    void setCamber(Axle axle, float degrees) override;
    void setSuspension(Axle axle, float distance) override;

private:
    VehicleController& arac_;
};

}  // namespace rs
