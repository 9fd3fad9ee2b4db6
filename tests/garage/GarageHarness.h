// The real garage scene on a hand-stepped clock, over a save that lives in memory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "garage/GarageManager.h"
#include "garage/GarageTypes.h"
#include "platform/Engine.h"
#include "platform/content/SceneFile.h"
#include "platform/store/MemoryPrefBackend.h"

namespace rs::test {

class GarageHarness {
public:
    static constexpr double frame = 1.0 / 60.0;

    // `saved` is the store as the previous run left it.
    explicit GarageHarness(std::vector<PrefEntry> saved = {}, std::string culture = "en-US")
        : capture(log),
          engine(log, std::make_unique<MemoryPrefBackend>(std::move(saved)), culture) {
        registerGarageTypes(engine.registry);
        std::vector<std::string> errors;
        EXPECT_TRUE(engine.assets.loadFile(std::string(ROADSIDE_CONTENT_DIR) + "/assets.json",
                                           errors));
        engine.runtime.addScene(
            0, "garage",
            std::make_unique<JsonSceneSource>(std::string(ROADSIDE_CONTENT_DIR) + "/garage.json"));
    }

    // Activates the garage and runs its first frame, where the start-up sequence runs.
    void start() {
        std::string error;
        ASSERT_TRUE(engine.runtime.loadScene(0, error)) << error;
        step();
        manager = engine.runtime.activeScene()->findObjectOfType<GarageManager>();
        ASSERT_NE(manager, nullptr);
    }

    void step(double dt = frame) { engine.runtime.step(dt); }
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += frame) {
            step();
        }
    }

    SceneObject* object(const std::string& path) const {
        return engine.runtime.activeScene()->find(path);
    }
    PrefStore& prefs() { return engine.prefs; }

    Log log;
    LogCapture capture;
    Engine engine;
    GarageManager* manager = nullptr;
};

}  // namespace rs::test
