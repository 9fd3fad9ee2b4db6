// Game types: every component type and shared content the game knows beyond the engine's own.
#pragma once

#include <string>
#include <vector>

namespace rs {

class AssetLibrary;
class ComponentRegistry;

// The physics, vehicle and route types, the controllers of both scenes and the advert layer's, on
// top of the interface, render and audio types the Engine registers itself. The game, the fuzzers,
// the benchmarks and the test harnesses all register through here, so a type one of them knows the
// others know too; a controller added to a scene joins here.
void registerGameTypes(ComponentRegistry& registry);

// What the scenes of `contentDir` lean on: the shared assets (assets.json) and the vehicles'
// tunings (vehicle-tuning.json). False with messages naming the file, the entry and the field.
bool loadGameAssets(AssetLibrary& assets, const std::string& contentDir,
                    std::vector<std::string>& errors);

}  // namespace rs
