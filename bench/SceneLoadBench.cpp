// Scene-file loading at scale: a wide scene written out, the same made by one repeat, the deepest
// nesting allowed, and a far deeper file refused; the time should follow the object count.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/content/SceneFile.h"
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

}  // namespace

BENCHMARK(BM_LoadWide)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRepeat)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDeepest)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefuseDeep)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
