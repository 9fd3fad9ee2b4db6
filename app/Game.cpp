// Game: registers the game's components and scenes on the engine.
#include "app/Game.h"

#include <cstdlib>

#include "garage/GarageTypes.h"
#include "platform/content/SceneFile.h"

#ifndef ROADSIDE_CONTENT_DIR
#define ROADSIDE_CONTENT_DIR "content"
#endif

namespace rs {

namespace {

// Stands in for a scene that is not part of this build, so a scene change to it ends the run
// with a clear message instead of a crash.
class UnbuiltScene : public SceneSource {
public:
    explicit UnbuiltScene(std::string what) : what_(std::move(what)) {}
    bool build(Scene&, SceneLoad&, std::string& error) override {
        error = what_ + " is not built yet";
        return false;
    }

private:
    std::string what_;
};

}  // namespace

std::string defaultContentDir() {
    const char* fromEnv = std::getenv("ROADSIDE_CONTENT_DIR");
    return fromEnv != nullptr && *fromEnv != '\0' ? fromEnv : ROADSIDE_CONTENT_DIR;
}

Game::Game(const GameOptions& options, Log& log, std::unique_ptr<PrefBackend> saves,
           std::unique_ptr<AudioDevice> output)
    : contentDir_(options.contentDir.empty() ? defaultContentDir() : options.contentDir),
      engine_(log, std::move(saves),
              options.culture.empty() ? NumberFormat::cultureFromEnvironment() : options.culture,
              output ? std::move(output) : std::make_unique<NullAudioDevice>()) {
    registerGarageTypes(engine_.registry);
    runtime().addScene(garageScene, "garage",
                       std::make_unique<JsonSceneSource>(contentDir_ + "/garage.json"));
    runtime().addScene(drivingScene, "driving",
                       std::make_unique<UnbuiltScene>("the driving scene"));
}

bool Game::start(std::string& error) {
    std::vector<std::string> errors;
    if (!engine_.assets.loadFile(contentDir_ + "/assets.json", errors)) {
        error = errors.front();
        for (size_t i = 1; i < errors.size(); ++i) {
            error += "\n" + errors[i];
        }
        return false;
    }
    return runtime().loadScene(garageScene, error);
}

}  // namespace rs
