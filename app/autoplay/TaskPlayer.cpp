// Task players: the player for each repair kind, the kinds' words, and a control kept held.
#include "app/autoplay/TaskPlayer.h"

#include "app/autoplay/BatteryPlayer.h"
#include "app/autoplay/PanelControls.h"
#include "app/autoplay/PumpPlayer.h"
#include "app/autoplay/TowPlayer.h"
#include "app/autoplay/TyrePlayer.h"

namespace rs {

const char* kindWord(MissionKind kind) {
    switch (kind) {
        case MissionKind::Battery:
            return "battery";
        case MissionKind::Tyre:
            return "tyre";
        case MissionKind::Tow:
            return "tow";
        case MissionKind::Refuel:
            return "refuel";
        case MissionKind::Trailer:
            return "trailer";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new kind is not handled above.
    return "unknown";
}

// Meant to be called every frame: it does nothing while the control is down, and otherwise looks
// the control up afresh and presses it. A press that does not take stays silent and is tried again
// on the next call, so the line is said once per successful press.
void TaskPlayer::keepHeld(Context& context, HeldControl& held, std::string_view call,
                          const char* line) {
    if (held.down()) {
        return;
    }
    held = HeldControl(findControl(context.panel, context.registry, call), {});
    held.set(context.controls, true);
    if (held.down()) {
        context.say(line);
    }
}

std::unique_ptr<TaskPlayer> taskPlayerFor(MissionKind kind) {
    switch (kind) {
        case MissionKind::Battery:
            return std::make_unique<BatteryPlayer>();
        case MissionKind::Tyre:
            return std::make_unique<TyrePlayer>();
        case MissionKind::Tow:
            return std::make_unique<TowPlayer>();
        case MissionKind::Refuel:
            return std::make_unique<PumpPlayer>();
        case MissionKind::Trailer:
            // The trailer falls through to the null result, so callers must test the pointer
            // before using it.
            break;
    }
    return nullptr;
}

}  // namespace rs
