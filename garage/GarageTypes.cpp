// The garage scene's component types.
#include "garage/GarageTypes.h"

#include "garage/Camberci.h"
#include "garage/CarBuyCamManager.h"
#include "garage/ColorPicker.h"
#include "garage/FiyatRengi.h"
#include "garage/GarageManager.h"
#include "garage/MenuCamera.h"
#include "garage/PlakaManager.h"
#include "garage/swipeMenu.h"
#include "platform/core/ComponentRegistry.h"

namespace rs {

// Ties the eight garage component classes to the text names under which a scene file asks for
// them, so renaming a class must leave its string as it is, the lower-case start of swipeMenu
// included, or existing scenes no longer match.
void registerGarageTypes(ComponentRegistry& registry) {
    registry.add<GarageManager>("GarageManager");
    registry.add<ColorPicker>("ColorPicker");
    registry.add<CarBuyCamManager>("CarBuyCamManager");
    registry.add<Camberci>("Camberci");
    registry.add<PlakaManager>("PlakaManager");
    registry.add<MenuCamera>("MenuCamera");
    registry.add<swipeMenu>("swipeMenu");
    registry.add<FiyatRengi>("FiyatRengi");
}

}  // namespace rs
