// Battery player: each cable tapped once, blue (0) first.
#include "app/autoplay/BatteryPlayer.h"

#include <array>

#include "app/autoplay/PanelControls.h"
#include "platform/input/Controls.h"

namespace rs {

// Taps at most one cable per call; connected_ carries over between calls as both the button's
// argument and the index of the cable's name.
void BatteryPlayer::play(Context& context) {
    static constexpr std::array<const char*, 2> cables{"blue", "red"};
    if (connected_ >= 2) {
        return;
    }
    std::string cable =
        findControl(context.panel, context.registry, "TamirManager.CableBool", OpArg{connected_});
    // A missing button or unanswered click leaves the count alone, so the next call tries the same
    // cable again.
    if (!cable.empty() && context.controls.click(cable).answered()) {
        context.say(std::string("connects the ") + cables[connected_] + " cable");
        ++connected_;
    }
}

}  // namespace rs
