// Fuzzes the scene loader with the garage's and the advert layer's component types and the
// shipped assets.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ads/AdsTypes.h"
#include "fuzz/JsonMutator.h"
#include "garage/GarageTypes.h"
#include "platform/Engine.h"
#include "platform/content/SceneFile.h"
#include "platform/store/MemoryPrefBackend.h"

namespace {

struct Loader {
    Loader() : engine(log, std::make_unique<rs::MemoryPrefBackend>(), "en-US") {
        rs::registerGarageTypes(engine.registry);
        rs::registerAdsTypes(engine.registry);
        std::vector<std::string> errors;
        if (!engine.assets.loadFile(std::string(ROADSIDE_CONTENT_DIR) + "/assets.json", errors)) {
            std::fprintf(stderr, "the shipped assets do not load: %s\n", errors.front().c_str());
            std::abort();
        }
    }

    ~Loader() { std::filesystem::remove(path); }

    rs::Log log;
    rs::Engine engine;
    // The loader reads a file, as the game does.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("roadside-fuzz-scene-" + std::to_string(::getpid()) + ".json"))
                                 .string();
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
    rs::Scene scene(l.engine.runtime, 0, "fuzz");
    rs::SceneLoad load(0);
    std::string error;
    rs::JsonSceneSource(l.path).build(scene, load, error);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    return rs::fuzz::mutateJson(data, size, maxSize, seed);
}
