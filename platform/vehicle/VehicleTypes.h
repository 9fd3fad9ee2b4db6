// The vehicle package's component types, as scene files name them.
#pragma once

namespace rs {

class ComponentRegistry;

// "VehicleController", "DrivingButtons", "TrailerCoupling", "PlayerCamera".
void registerVehicleTypes(ComponentRegistry& registry);

}  // namespace rs
