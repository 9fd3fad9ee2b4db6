// Fuzzes the play-script reader over a fresh garage for every script.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "app/Game.h"
#include "app/PlayScript.h"
#include "platform/store/MemoryPrefBackend.h"

namespace {

// A script may ask for a day of play; a fuzzer has a few seconds of it per script.
constexpr std::uint64_t kFrameBudget = 600;

class FrameBudget : public rs::Component {
protected:
    void update() override {
        if (runtime().frameCount() > kFrameBudget) {
            runtime().requestStop("the fuzzing budget of frames is spent");
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rs::Log log;
    rs::GameOptions options;
    options.culture = "en-US";
    rs::Game game(options, log, std::make_unique<rs::MemoryPrefBackend>());
    game.runtime().setFramesWaitForLoads(true);
    std::string error;
    if (!game.start(error)) {
        std::fprintf(stderr, "the garage does not start: %s\n", error.c_str());
        std::abort();
    }
    game.runtime().activeScene()->addObject("FrameBudget").addComponent<FrameBudget>();
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    std::ostringstream err;
    rs::runPlayScript(game, script, out, err);
    game.runtime().quit();
    return 0;
}
