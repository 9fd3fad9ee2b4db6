// Which vehicles the player owns: vehicle 0 always, vehicles 1 to 5 once bought.
#pragma once

#include <cstddef>

#include "platform/store/PrefStore.h"
#include "state/Counts.h"
#include "state/Keys.h"

namespace rs {

// False for a number that names no vehicle.
inline bool AracSahipli(const PrefStore& prefs, int arac) {
    return arac == 0 || (arac > 0 && arac < vehicleCount &&
                         prefs.getInt(keys::AracSahiplik[static_cast<std::size_t>(arac)]) != 0);
}

}  // namespace rs
