// The shipped garage and driving scenes with a scripted advert network, on a hand-stepped clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/reklamkontrol.h"
#include "app/GameTypes.h"
#include "driving/GameManager.h"
#include "garage/GarageManager.h"
#include "platform/Engine.h"
#include "platform/ads/AdSettings.h"
#include "platform/content/SceneFile.h"
#include "platform/store/MemoryPrefBackend.h"
#include "tests/support/ScriptedAdNetwork.h"

namespace rs::test {

class AdsHarness {
public:
    static constexpr double frame = 1.0 / 60.0;
    static constexpr int garage = 0;
    static constexpr int driving = 1;

    AdsHarness() : capture(log), engine(log, std::make_unique<MemoryPrefBackend>(), "en-US") {
        registerGameTypes(engine.registry);
        std::vector<std::string> errors;
        EXPECT_TRUE(loadGameAssets(engine.assets, ROADSIDE_CONTENT_DIR, errors));
        const std::string content = ROADSIDE_CONTENT_DIR;
        engine.runtime.addScene(garage, "garage",
                                std::make_unique<JsonSceneSource>(content + "/garage.json"));
        engine.runtime.addScene(driving, "driving",
                                std::make_unique<JsonSceneSource>(content + "/driving.json"));
        units.bannerid = "unit-banner";
        units.interstitialid = "unit-interstitial";
        units.Rewardid = "unit-rewarded";
        units.keyword = "cars";
        engine.runtime.provide<AdUnits>(units);
        engine.runtime.provide<AdService>(network);
        engine.runtime.provide<ConsentService>(network);
        engine.runtime.setFramesWaitForLoads(true);
    }

    // Starts scene `index` as a run starts its first scene, and runs its first frame.
    reklamkontrol& start(int index) {
        std::string error;
        EXPECT_TRUE(engine.runtime.loadScene(index, error)) << error;
        step();
        return adverts();
    }
    // Goes to scene `index` as the game does, through the loader.
    reklamkontrol& change(int index) {
        engine.runtime.loadSceneAsync(index);
        step();
        return adverts();
    }

    reklamkontrol& adverts() { return *scene().findObjectOfType<reklamkontrol>(); }
    Scene& scene() { return *engine.runtime.activeScene(); }
    PrefStore& prefs() { return engine.prefs; }
    void step() { engine.runtime.step(frame); }
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            step();
        }
    }

    // The entries logged since the last call, as their texts.
    std::vector<std::string> logged() {
        std::vector<LogEntry> all = capture.entries();
        std::vector<std::string> texts;
        for (size_t i = seen_; i < all.size(); ++i) {
            texts.push_back((all[i].level == LogLevel::Error ? "error: " : "") + all[i].text);
        }
        seen_ = all.size();
        return texts;
    }
    bool loggedLine(const std::string& text) {
        std::vector<std::string> lines = logged();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    // The network outlives the engine, as in the game.
    ScriptedAdNetwork network;
    AdUnits units;
    Log log;
    LogCapture capture;
    Engine engine;

private:
    size_t seen_ = 0;
};

}  // namespace rs::test
