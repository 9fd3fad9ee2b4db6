// Pump player: the pump pressed once and held; the task lets go of it by itself when full.
#include "app/autoplay/PumpPlayer.h"

namespace rs {

void PumpPlayer::play(Context& context) {
    keepHeld(context, pump_, "TamirManager.BenzinDoldurDown", "holds the pump");
}

}  // namespace rs
