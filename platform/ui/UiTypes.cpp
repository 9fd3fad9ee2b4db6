// The interface service's component types.
#include "platform/ui/UiTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"

namespace rs {

void registerUiTypes(ComponentRegistry& registry) {
    registry.add<Text>("Text");
    registry.add<Image>("Image");
    registry.add<Button>("Button");
    registry.add<Toggle>("Toggle");
    registry.add<Slider>("Slider");
    registry.add<InputField>("InputField");
    registry.add<Scrollbar>("Scrollbar");
}

}  // namespace rs
