// Tow player: the hook once, then the winch held to the end of the tow.
#include "app/autoplay/TowPlayer.h"

#include "app/autoplay/PanelControls.h"
#include "platform/input/Controls.h"

namespace rs {

void TowPlayer::play(Context& context) {
    if (!hooked_) {
        std::string hook = findControl(context.panel, context.registry, "TamirManager.KancaTak");
        if (!hook.empty() && context.controls.click(hook).answered()) {
            context.say("hooks the car");
            hooked_ = true;
        }
        return;
    }
    keepHeld(context, winch_, "TamirManager.AracCekDown", "holds the winch");
}

}  // namespace rs
