// The advert controller's and the consent prompt's component types, for the scene loader.
#pragma once

namespace rs {

class ComponentRegistry;

void registerAdsTypes(ComponentRegistry& registry);

}  // namespace rs
