// The real garage scene on a hand-stepped clock, over a save that lives in memory.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/GameTypes.h"
#include "garage/GarageManager.h"
#include "platform/Engine.h"
#include "platform/content/SceneFile.h"
#include "tests/support/RecordingAudioDevice.h"
#include "tests/support/RecordingBackend.h"

namespace rs {

inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace rs

namespace rs::test {

// The colour the garage scene marks the chosen quality label with (its "SecimRenk").
inline constexpr Color highlight{1, 0.75f, 0.2f, 1};

class GarageHarness {
public:
    static constexpr double frame = 1.0 / 60.0;

    // `saved` is the store as the previous run left it.
    explicit GarageHarness(std::vector<PrefEntry> saved = {}, std::string culture = "en-US")
        : capture(log),
          saves(std::make_shared<BackendRecord>()),
          engine(log, std::make_unique<RecordingBackend>(previousRun(saves, std::move(saved))),
                 culture, std::make_unique<RecordingAudioDevice>()) {
        registerGameTypes(engine.registry);
        std::vector<std::string> errors;
        EXPECT_TRUE(loadGameAssets(engine.assets, ROADSIDE_CONTENT_DIR, errors));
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
    // Steps frames until `done` holds, leaving the loader thread time between them; false when
    // it still does not hold after a bound no healthy scene build comes near.
    template <class Done>
    bool stepUntil(Done done) {
        for (int i = 0; i < 10000 && !done(); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    SceneObject* object(const std::string& path) const {
        return engine.runtime.activeScene()->find(path);
    }
    // Like object(), but a wrong path fails the test at once instead of crashing it.
    SceneObject& at(const std::string& path) const {
        SceneObject* o = object(path);
        if (o == nullptr) {
            throw std::invalid_argument("no object at " + path);
        }
        return *o;
    }
    template <class T>
    T& widget(const std::string& path) const {
        T* c = at(path).getComponent<T>();
        if (c == nullptr) {
            throw std::invalid_argument("no such widget at " + path);
        }
        return *c;
    }
    const std::string& text(const std::string& path) const { return widget<Text>(path).text; }
    bool shown(const std::string& path) const { return at(path).activeSelf(); }

    // Indices of the showroom vehicles that are visible.
    std::vector<int> shownVehicles() const {
        std::vector<int> out;
        for (int i = 0; i < 6; ++i) {
            if (shown("Showroom/Vehicles/Vehicle" + std::to_string(i))) {
                out.push_back(i);
            }
        }
        return out;
    }

    // A player's tap on the control at `path`, once the logo that covers the garage at start has
    // gone; false (with the reason traced) when it refused.
    bool click(const std::string& path) {
        waitForLogo();
        ControlAnswer answer = engine.controls.click(path);
        EXPECT_TRUE(answer.answered()) << path << " refused";
        return answer.answered();
    }
    // The shared paint material of vehicle `v`.
    Material& boya(int v) {
        return *engine.assets.find<Material>("VehiclePaint" + std::to_string(v));
    }
    const Texture* doku(const std::string& name) { return engine.assets.find<Texture>(name); }
    // Opens the modify mode and the panel of modify toggle `toggle`, as a player would.
    void openModify(const std::string& toggle = {}) {
        click("Canvas/ModifyBTN");
        step();
        if (!toggle.empty()) {
            click("Canvas/ModifyUI/Menu/" + toggle);
        }
    }

    // The frames a player waits before the garage takes a tap: the logo lies over all of it.
    void waitForLogo() {
        while (shown("Canvas/LogoPanel")) {
            step();
        }
    }

    PrefStore& prefs() { return engine.prefs; }
    std::vector<std::string>& played() {
        return static_cast<RecordingAudioDevice&>(*engine.audio).played;
    }

    Log log;
    LogCapture capture;
    // What the store committed, for tests of what a run leaves behind.
    std::shared_ptr<BackendRecord> saves;
    Engine engine;
    GarageManager* manager = nullptr;
};

}  // namespace rs::test
