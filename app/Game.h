// Game: the engine with Roadside's content and scenes, ready to run headless or in a window.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/Engine.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/LocalAdNetwork.h"

namespace rs {

struct GameOptions {
    // The data directory (resolveDataDir), where the consent answer is kept beside the save;
    // empty keeps the answer in memory (a game a test starts over a save in memory).
    std::string dataDir;
    // Empty: the player's culture from the environment.
    std::string culture;
    // Empty: ROADSIDE_CONTENT_DIR, else the content folder the game was built with.
    std::string contentDir;
    // Seeds the run's generator (a mission after the last one, advert failures); the same seed
    // plays a run the same way again.
    std::uint64_t seed = 0;
    // How the local advert network plays its adverts; headless unless a window says otherwise.
    LocalAdNetwork::Options ads;
    // The advert failure rate from the command line (0 to 1), over the settings file's.
    std::optional<double> adsFailRate;
};

class Game {
public:
    static constexpr int garageScene = 0;
    static constexpr int drivingScene = 1;

    // `output`: where sound goes; none plays silently.
    Game(const GameOptions& options, Log& log, std::unique_ptr<PrefBackend> saves,
         std::unique_ptr<AudioDevice> output = nullptr);

    // Loads the shared assets and the vehicles' tunings, checks that the city can be built (unless
    // this content passed with this program before: CityCheckMark) and starts the garage; false
    // with the reasons in `error`.
    bool start(std::string& error);

    // When the run was ended by a scene it could not start, writes "roadside: " and the reason's
    // first line as the run's last line, and says so.
    bool reportStop(std::ostream& err);

    const std::string& contentDir() const { return contentDir_; }
    Engine& engine() { return engine_; }
    Runtime& runtime() { return engine_.runtime; }
    PrefStore& prefs() { return engine_.prefs; }
    Controls& controls() { return engine_.controls; }
    LocalAdNetwork& adNetwork() { return *adNetwork_; }

private:
    void startAdNetwork(const GameOptions& options, Log& log);

    std::string contentDir_;
    std::string dataDir_;
    AdUnits adUnits_;
    // Before the engine, which it outlives: it joins the runtime's input stage, and the scenes'
    // controllers still reach it as the last scene goes.
    std::unique_ptr<LocalAdNetwork> adNetwork_;
    Engine engine_;
};

std::string defaultContentDir();

}  // namespace rs
