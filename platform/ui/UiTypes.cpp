// The interface service's component types.
#include "platform/ui/UiTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/MovingWidgets.h"
#include "platform/ui/PauseButton.h"
#include "platform/ui/StartActions.h"
#include "platform/ui/Widgets.h"

namespace rs {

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
    registry.add<MovingWidgets>("MovingWidgets");
}

}  // namespace rs
