// The interface service's component types.
#include "platform/ui/UiTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Anchor.h"
#include "platform/ui/Backdrop.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Icon.h"
#include "platform/ui/MovingWidgets.h"
#include "platform/ui/PauseButton.h"
#include "platform/ui/Shake.h"
#include "platform/ui/SpringBack.h"
#include "platform/ui/StartActions.h"
#include "platform/ui/Widgets.h"

namespace rs {

// Ties the strings used as component types in scene files to the C++ classes behind them, one add
// call for each. Each string equals its class name, so changing one breaks the scenes that use it.
// Selectable and VectorWidget are absent because they serve here only as bases: Button derives
// from the first, Icon from the second.
void registerUiTypes(ComponentRegistry& registry) {
    registry.add<Text>("Text");
    registry.add<Image>("Image");
    registry.add<Button>("Button");
    registry.add<EventTrigger>("EventTrigger");
    registry.add<Toggle>("Toggle");
    registry.add<Slider>("Slider");
    registry.add<InputField>("InputField");
    registry.add<Scrollbar>("Scrollbar");
    registry.add<StartActions>("StartActions");
    registry.add<PauseButton>("PauseButton");
    registry.add<Anchor>("Anchor");
    registry.add<Backdrop>("Backdrop");
    registry.add<SpringBack>("SpringBack");
    registry.add<Icon>("Icon");
    registry.add<Shake>("Shake");
    registry.add<MovingWidgets>("MovingWidgets");
}

}  // namespace rs
