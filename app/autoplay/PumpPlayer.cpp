// Pump player: the pump pressed once and held; the task lets go of it by itself when full.
#include "app/autoplay/PumpPlayer.h"

#include "app/autoplay/PanelControls.h"

namespace rs {

void PumpPlayer::play(Context& context) {
    if (!pump_.down()) {
        pump_ = HeldControl(
            findControl(context.panel, context.registry, "TamirManager.BenzinDoldurDown"), {});
        pump_.set(context.controls, true);
        if (pump_.down()) {
            context.say("holds the pump");
        }
    }
}

}  // namespace rs
