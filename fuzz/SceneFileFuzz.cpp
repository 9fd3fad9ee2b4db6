// Fuzzes the scene loader with every component type of the game and the shipped assets and
// tunings, and plays a few frames of each scene that loads, so the physics, vehicle, route and
// controller bindings a file sets are run, not only read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameTypes.h"
#include "fuzz/JsonMutator.h"
#include "platform/Engine.h"
#include "platform/content/SceneFile.h"
#include "platform/store/MemoryPrefBackend.h"

namespace {

// Frames a loaded scene plays: its start-up, the first physics steps and a scheduled call or two.
constexpr int framesPlayed = 8;

struct Loader {
    Loader() : engine(log, std::make_unique<rs::MemoryPrefBackend>(), "en-US") {
        rs::registerGameTypes(engine.registry);
        std::vector<std::string> errors;
        if (!rs::loadGameAssets(engine.assets, ROADSIDE_CONTENT_DIR, errors)) {
            std::fprintf(stderr, "the shipped assets do not load: %s\n", errors.front().c_str());
            std::abort();
        }
        // The shipped scenes include the vehicles' templates from beside them.
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::string(ROADSIDE_CONTENT_DIR) + "/vehicles.json",
                                   folder / "vehicles.json",
                                   std::filesystem::copy_options::overwrite_existing);
        engine.runtime.addScene(0, "fuzz", std::make_unique<rs::JsonSceneSource>(path));
        engine.runtime.setFramesWaitForLoads(true);
    }

    ~Loader() { std::filesystem::remove_all(folder); }

    rs::Log log;
    // The loader reads a file, as the game does, in a folder of its own.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("roadside-fuzz-scene-" + std::to_string(::getpid()));
    const std::string path = (folder / "scene.json").string();
    rs::Engine engine;
};

Loader& loader() {
    static Loader instance;
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Loader& l = loader();
    std::ofstream(l.path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string error;
    if (l.engine.runtime.loadScene(0, error)) {
        for (int i = 0; i < framesPlayed; ++i) {
            l.engine.runtime.step(1.0 / 60.0);
        }
    }
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    return rs::fuzz::mutateJson(data, size, maxSize, seed);
}
