// Scenes at scale: a wide scene file written out, the same made by one repeat, the deepest nesting
// allowed, a far deeper file refused, and a large scene taken down; the time should follow the
// object count.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/content/SceneFile.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/MemoryPrefBackend.h"

namespace {

std::string wide(int count) {
    std::string text = R"({"objects": [{"name": "Street", "children": [)";
    for (int i = 0; i < count; ++i) {
        text += i == 0 ? "" : ",";
        text += R"({"name": "Cone)";
        text += std::to_string(i);
        text += R"(", "position": [)";
        text += std::to_string(i);
        text += R"(, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "box"}]})";
    }
    text += "]}]}";
    return text;
}

std::string repeated(int count) {
    std::string text = R"({"templates": {"Cone": {"components": [{"type": "MeshRenderer"}]}},
      "objects": [{"name": "Street", "children": [{"use": "Cone", "name": "Cone{i}",
        "position": {"start": [0, 0, 0], "step": [1, 0, 0]}, "repeat": {"count": )";
    text += std::to_string(count);
    text += "}}]}]}";
    return text;
}

std::string deep(int levels) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) {
        text += R"({"name": "L)";
        text += std::to_string(i);
        text += R"(", "children": [)";
    }
    for (int i = 0; i < levels; ++i) {
        text += "]}";
    }
    text += "]}";
    return text;
}

// A small file whose repeats multiply past the object budget: `streets` streets of 20 lamps.
std::string overBudget(int streets) {
    std::string text = R"({"templates": {"Lamp": {"components": [{"type": "MeshRenderer"}]},
      "Street": {"children": [{"use": "Lamp", "name": "Lamp{i}", "repeat": {"count": 20}}]}},
      "objects": [{"name": "City", "children": [{"use": "Street", "name": "Street{i}",
        "repeat": {"count": )";
    text += std::to_string(streets);
    text += "}}]}]}";
    return text;
}

// Loads `text` as scene 0 of a fresh engine each iteration; `refused` says which outcome to expect.
void load(benchmark::State& state, const std::string& text, bool refused) {
    std::string name = "roadside-bench-";
    name += std::to_string(state.range(0));
    name += ".scene.json";
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path) << text;
    for (auto _ : state) {
        rs::Log log;
        rs::Engine engine(log, std::make_unique<rs::MemoryPrefBackend>(), "en-US");
        engine.runtime.addScene(0, "bench", std::make_unique<rs::JsonSceneSource>(path));
        std::string error;
        if (engine.runtime.loadScene(0, error) == refused) {
            state.SkipWithError(error.empty() ? "loaded a scene it should refuse" : error.c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::remove(path.c_str());
}

void BM_LoadWide(benchmark::State& state) {
    load(state, wide(static_cast<int>(state.range(0))), false);
}
void BM_LoadRepeat(benchmark::State& state) {
    load(state, repeated(static_cast<int>(state.range(0))), false);
}
void BM_LoadDeepest(benchmark::State& state) {
    load(state, deep(static_cast<int>(state.range(0))), false);
}
void BM_RefuseDeep(benchmark::State& state) {
    load(state, deep(static_cast<int>(state.range(0))), true);
}
void BM_RefuseOverBudget(benchmark::State& state) {
    load(state, overBudget(static_cast<int>(state.range(0))), true);
}

// Objects in fours: a top-level object holding three, each with a mesh, as a city's blocks are.
class Blocks : public rs::SceneSource {
public:
    explicit Blocks(int objects) : objects_(objects) {}
    bool build(rs::Scene& scene, rs::SceneLoad&, std::string&) override {
        for (int i = 0; i < objects_ / 4; ++i) {
            rs::SceneObject& block = scene.addObject("Block" + std::to_string(i));
            block.addComponent<rs::MeshRenderer>();
            for (int k = 0; k < 3; ++k) {
                block.addChild("Part" + std::to_string(k)).addComponent<rs::MeshRenderer>();
            }
        }
        return true;
    }

private:
    int objects_;
};

class Empty : public rs::SceneSource {
public:
    bool build(rs::Scene&, rs::SceneLoad&, std::string&) override { return true; }
};

// A scene change takes down the scene of range(0) objects: every hook, then the memory. The time
// should follow the object count.
void BM_Teardown(benchmark::State& state) {
    std::unique_ptr<rs::Log> log;
    std::unique_ptr<rs::Engine> engine;
    for (auto _ : state) {
        state.PauseTiming();
        engine.reset();
        log = std::make_unique<rs::Log>();
        engine =
            std::make_unique<rs::Engine>(*log, std::make_unique<rs::MemoryPrefBackend>(), "en-US");
        engine->runtime.addScene(0, "blocks",
                                 std::make_unique<Blocks>(static_cast<int>(state.range(0))));
        engine->runtime.addScene(1, "empty", std::make_unique<Empty>());
        std::string error;
        engine->runtime.loadScene(0, error);
        state.ResumeTiming();
        engine->runtime.loadScene(1, error);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_Teardown)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWide)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRepeat)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDeepest)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefuseOverBudget)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefuseDeep)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
