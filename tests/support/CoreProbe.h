// Engine-core test kit: probe components that write every hook they get, and scenes built in code.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Describe.h"
#include "tests/support/RecordingBackend.h"

namespace rs::test {

// What the probes of one test saw, in the order they saw it.
class Journal {
public:
    void add(std::string entry) { entries_.push_back(std::move(entry)); }

    // Everything since the last take; with hook names ("update"), only entries of those hooks.
    std::vector<std::string> take(std::initializer_list<std::string_view> hooks = {}) {
        std::vector<std::string> all = std::exchange(entries_, {});
        if (hooks.size() == 0) {
            return all;
        }
        std::erase_if(all, [&](const std::string& entry) {
            std::string_view hook = std::string_view(entry).substr(entry.find('.') + 1);
            for (std::string_view wanted : hooks) {
                if (hook == wanted) {
                    return false;
                }
            }
            return true;
        });
        return all;
    }

private:
    std::vector<std::string> entries_;
};

}  // namespace rs::test

namespace rs::test {

enum class Hook {
    Awake,
    OnEnable,
    Start,
    FixedUpdate,
    Update,
    LateUpdate,
    OnDisable,
    OnDestroy,
    Quit,
    Ping,
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    Pointer
};

// Writes "name.hook" for every hook, then runs what the test attached to that hook.
class Probe : public Component {
public:
    // The journal is set in code; a copy writes to its original's journal.
    static void describe(Describe<Probe>& d) {
        d.bind("name", &Probe::name).bind("journal", &Probe::journal).optional();
    }

    Probe() = default;
    Probe(Journal& j, std::string n) : name(std::move(n)), journal(&j) {}

    void on(Hook hook, std::function<void(Probe&)> action) { actions_[hook] = std::move(action); }
    // A scheduled call's target.
    void ping() { fire(Hook::Ping, "ping"); }
    void note(std::string_view what) {
        if (journal != nullptr) {
            journal->add(name + "." + std::string(what));
        }
    }

    std::string name;
    Journal* journal = nullptr;

protected:
    void awake() override { fire(Hook::Awake, "awake"); }
    void onEnable() override { fire(Hook::OnEnable, "onEnable"); }
    void start() override { fire(Hook::Start, "start"); }
    void fixedUpdate() override { fire(Hook::FixedUpdate, "fixedUpdate"); }
    void update() override { fire(Hook::Update, "update"); }
    void lateUpdate() override { fire(Hook::LateUpdate, "lateUpdate"); }
    void onDisable() override { fire(Hook::OnDisable, "onDisable"); }
    void onDestroy() override { fire(Hook::OnDestroy, "onDestroy"); }
    void onApplicationQuit() override { fire(Hook::Quit, "quit"); }
    void onTriggerEnter(SceneObject& other) override {
        fire(Hook::TriggerEnter, "triggerEnter:" + other.name());
    }
    void onTriggerStay(SceneObject& other) override {
        fire(Hook::TriggerStay, "triggerStay:" + other.name());
    }
    void onTriggerExit(SceneObject& other) override {
        fire(Hook::TriggerExit, "triggerExit:" + other.name());
    }
    void onPointerEnter(const PointerEvent&) override { fire(Hook::Pointer, "pointerEnter"); }
    void onPointerExit(const PointerEvent&) override { fire(Hook::Pointer, "pointerExit"); }
    void onPointerDown(const PointerEvent&) override { fire(Hook::Pointer, "pointerDown"); }
    void onPointerUp(const PointerEvent&) override { fire(Hook::Pointer, "pointerUp"); }
    void onPointerClick(const PointerEvent&) override { fire(Hook::Pointer, "pointerClick"); }
    void onDrag(const PointerEvent&) override { fire(Hook::Pointer, "drag"); }
    void onEndDrag(const PointerEvent&) override { fire(Hook::Pointer, "endDrag"); }

private:
    void fire(Hook hook, std::string_view what) {
        note(what);
        auto it = actions_.find(hook);
        if (it != actions_.end()) {
            it->second(*this);
        }
    }
    std::map<Hook, std::function<void(Probe&)>> actions_;
};

// Writes "name.fixedStep" at each fixed step and "name.frame" at its frame stage.
class Mark : public FixedStepSystem, public FrameSystem {
public:
    Mark(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void fixedStep(double) override { journal_.add(name_ + ".fixedStep"); }
    void runFrame(Scene&) override { journal_.add(name_ + ".frame"); }

private:
    Journal& journal_;
    std::string name_;
};

// Names each case of a table after its row's `name`.
struct RowName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
};

// A scene whose objects a test builds in code.
class CodeScene : public SceneSource {
public:
    explicit CodeScene(std::function<void(Scene&)> build) : build_(std::move(build)) {}
    bool build(Scene& scene, SceneLoad&, std::string&) override {
        build_(scene);
        return true;
    }

private:
    std::function<void(Scene&)> build_;
};

// An engine over a save in memory, stepped by hand.
class CoreHarness {
public:
    static constexpr double frame = 1.0 / 60.0;

    CoreHarness()
        : capture(log),
          saves(std::make_shared<BackendRecord>()),
          engine(log, std::make_unique<RecordingBackend>(saves), "en-US") {
        engine.registry.add<Probe>("Probe");
    }

    Runtime& runtime() { return engine.runtime; }
    Scene& scene() { return *engine.runtime.activeScene(); }

    // Builds scene 0 with `build` and activates it, as the first scene of a run is started.
    Scene& start(std::function<void(Scene&)> build) {
        engine.runtime.addScene(0, "test", std::make_unique<CodeScene>(std::move(build)));
        std::string error;
        EXPECT_TRUE(engine.runtime.loadScene(0, error)) << error;
        return scene();
    }

    void step(double dt = frame) { engine.runtime.step(dt); }
    void steps(int count, double dt = frame) {
        for (int i = 0; i < count; ++i) {
            step(dt);
        }
    }

    Probe& probe(std::string_view path) {
        SceneObject* object = scene().find(path);
        Probe* found = object == nullptr ? nullptr : object->getComponent<Probe>();
        if (found == nullptr) {
            throw std::runtime_error("no probe at " + std::string(path));
        }
        return *found;
    }

    // Before the engine: the scene's last hooks still write to it as the engine goes.
    Journal journal;
    Log log;
    LogCapture capture;
    std::shared_ptr<BackendRecord> saves;
    Engine engine;
};

}  // namespace rs::test
