// Game: registers the game's components and scenes on the engine.
#include "app/Game.h"

#include <cstdlib>
#include <string>

#include "app/CityCheckMark.h"
#include "app/GameTypes.h"
#include "platform/content/SceneFile.h"

#ifndef ROADSIDE_CONTENT_DIR
// Sets the game up in two stages. The constructor registers the component types, the advert
// network and the sources of both scenes, but loads no scene. Then start loads the assets and the
// garage, and checks the city's file too unless a mark from an earlier start still stands; a
// failure comes back as text. From then on reportStop tells whether the runtime has stopped, and
// why.
#define ROADSIDE_CONTENT_DIR "content"
#endif

namespace rs {

// The environment variable comes before the built-in folder; one that is set but empty counts as
// unset.
std::string defaultContentDir() {
    const char* fromEnv = std::getenv("ROADSIDE_CONTENT_DIR");
    return fromEnv != nullptr && *fromEnv != '\0' ? fromEnv : ROADSIDE_CONTENT_DIR;
}

Game::Game(const GameOptions& options, Log& log, std::unique_ptr<PrefBackend> saves,
           std::unique_ptr<AudioDevice> output)
    : contentDir_(options.contentDir.empty() ? defaultContentDir() : options.contentDir),
      dataDir_(options.dataDir),
      engine_(log, std::move(saves),
              options.culture.empty() ? NumberFormat::cultureFromEnvironment() : options.culture,
              output ? std::move(output) : std::make_unique<NullAudioDevice>()) {
    runtime().random().reseed(options.seed);
    log.info("seed " + std::to_string(options.seed));
    registerGameTypes(engine_.registry);
    startAdNetwork(options, log);
    runtime().addScene(garageScene, "garage",
                       std::make_unique<JsonSceneSource>(contentDir_ + "/garage.json"));
    runtime().addScene(drivingScene, "driving",
                       std::make_unique<JsonSceneSource>(contentDir_ + "/driving.json"));
}

// A settings file that will not do is one error, and then every advert request fails, as with a
// failure rate of 1, whatever the command line asks.
void Game::startAdNetwork(const GameOptions& options, Log& log) {
    std::string problem;
    AdSettings settings = readAdSettings(contentDir_ + "/ads.json", problem);
    if (!problem.empty()) {
        log.error(problem);
    } else if (options.adsFailRate) {
        settings.network.failureRate = *options.adsFailRate;
    }
    adUnits_ = settings.units;
    // Without a data folder the path stays empty; joining the parts anyway would give "/consent",
    // at the root of the file system.
    adNetwork_ = std::make_unique<LocalAdNetwork>(
        runtime(), settings.network, options.ads,
        options.dataDir.empty() ? std::string() : options.dataDir + "/consent");
    runtime().provide<AdUnits>(adUnits_);
    // One object serves as both the advert and the consent service. Both must be provided before a
    // scene starts, since components look them up in awake.
    runtime().provide<AdService>(*adNetwork_);
    runtime().provide<ConsentService>(*adNetwork_);
}

bool Game::start(std::string& error) {
    std::vector<std::string> errors;
    if (!loadGameAssets(engine_.assets, contentDir_, errors)) {
        // Relies on a failed load leaving at least one message, as front() on an empty vector is
        // undefined.
        error = errors.front();
        for (size_t i = 1; i < errors.size(); ++i) {
            error += "\n" + errors[i];
        }
        return false;
    }
    const CityCheckMark mark(contentDir_, dataDir_);
    if (mark.stands()) {
        return runtime().loadScene(garageScene, error);
    }
    if (!runtime().loadSceneChecking(garageScene, drivingScene, error)) {
        return false;
    }
    // Reached only when the check and the load have both succeeded, so a city that fails is
    // checked again at the next start.
    mark.leave();
    return true;
}

bool Game::reportStop(std::ostream& err) {
    const std::optional<std::string>& reason = runtime().stopReason();
    if (reason) {
        // Prints only the reason's first line; with no line break, find returns npos and substr
        // keeps the whole text.
        err << "roadside: " << reason->substr(0, reason->find('\n')) << "\n";
    }
    return reason.has_value();
}

}  // namespace rs
