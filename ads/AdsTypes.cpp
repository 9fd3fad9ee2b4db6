// The advert layer's component types, under their own names.
#include "ads/AdsTypes.h"

#include "ads/GDPRScript.h"
#include "ads/reklamkontrol.h"
#include "platform/core/ComponentRegistry.h"

namespace rs {

void registerAdsTypes(ComponentRegistry& registry) {
    registry.add<reklamkontrol>("reklamkontrol");
    registry.add<GDPRScript>("GDPRScript");
}

}  // namespace rs
