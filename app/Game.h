// Game: the engine with Roadside's content and scenes, ready to run headless or in a window.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "platform/Engine.h"

namespace rs {

struct GameOptions {
    // Empty: resolved from the environment (see resolveDataDir).
    std::string dataDir;
    // Empty: the player's culture from the environment.
    std::string culture;
    // Empty: ROADSIDE_CONTENT_DIR, else the content folder the game was built with.
    std::string contentDir;
    // Seeds the run's generator (a mission after the last one, advert failures); the same seed
    // plays a run the same way again.
    std::uint64_t seed = 0;
};

class Game {
public:
    static constexpr int garageScene = 0;
    static constexpr int drivingScene = 1;

    // `output`: where sound goes; none plays silently.
    Game(const GameOptions& options, Log& log, std::unique_ptr<PrefBackend> saves,
         std::unique_ptr<AudioDevice> output = nullptr);

    // Loads the shared assets and the vehicles' tunings, checks that the city can be built and
    // starts the garage; false with the reasons in `error`.
    bool start(std::string& error);

    // When the run was ended by a scene it could not start, writes "roadside: " and the reason's
    // first line as the run's last line, and says so.
    bool reportStop(std::ostream& err);

    Engine& engine() { return engine_; }
    Runtime& runtime() { return engine_.runtime; }
    PrefStore& prefs() { return engine_.prefs; }
    Controls& controls() { return engine_.controls; }

private:
    std::string contentDir_;
    Engine engine_;
};

std::string defaultContentDir();

}  // namespace rs
