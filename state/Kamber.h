// Camber and suspension as both scenes apply them to their selected vehicle (Kamberci).
#pragma once

namespace rs {

class PrefStore;
class WheelTuning;

// The saved camber of the front, then the rear axle, then the saved suspension distance of the
// front, then the rear axle. One global set for every vehicle.
void KamberUygula(WheelTuning& arac, const PrefStore& prefs);

}  // namespace rs
