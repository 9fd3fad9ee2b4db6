// Game types: every component type the game registers beyond the engine's own.
#pragma once

namespace rs {

class ComponentRegistry;

// The physics, vehicle and route types, the controllers of both scenes and the advert layer's, on top of the
// interface, render and audio types the Engine registers itself. The game, the fuzzers, the
// benchmarks and the test harnesses all register through here, so a type one of them knows
// the others know too; a controller added to a scene joins here.
void registerGameTypes(ComponentRegistry& registry);

}  // namespace rs
