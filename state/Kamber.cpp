// Camber and suspension as both scenes apply them.
#include "state/Kamber.h"

#include "platform/store/PrefStore.h"
#include "state/Keys.h"
#include "state/WheelTuning.h"

namespace rs {

void KamberUygula(WheelTuning& arac, const PrefStore& prefs) {
    arac.setCamber(Axle::Front, prefs.getFloat(keys::FCamber));
    arac.setCamber(Axle::Rear, prefs.getFloat(keys::RCamber));
    arac.setSuspension(Axle::Front, prefs.getFloat(keys::FSusp));
    arac.setSuspension(Axle::Rear, prefs.getFloat(keys::RSusp));
}

}  // namespace rs
