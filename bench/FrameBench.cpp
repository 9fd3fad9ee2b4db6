// Frame cost: headless frames of idle scenes of 100 and 10 000 objects, a tenth with an Update.
//
// Reports the frame time per component with an Update for both sizes (a frame's cost follows
// the components that use each hook, not the size of the scene, so the two must stay within
// 1.5x of each other) and the heap allocations of a steady frame, counted by a global
// operator new (there must be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/MemoryPrefBackend.h"
#include "platform/ui/Widgets.h"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr double frame = 1.0 / 60.0;

// Something each frame, as a spinning wheel or a blinking marker does.
class Spinner : public rs::Component {
protected:
    void update() override {
        rs::Transform& t = object().transform();
        t.localRotation = t.localRotation * step_;
    }

private:
    rs::Quat step_ = rs::Quat::fromEulerDegrees({0, 1, 0});
};

// The scene of a benchmark: objects in rows of ten under a few parents, each drawn with a mesh,
// labels on some, and every tenth spinning.
class IdleScene : public rs::SceneSource {
public:
    explicit IdleScene(int objects) : objects_(objects) {}
    bool build(rs::Scene& scene, rs::SceneLoad&, std::string&) override {
        rs::SceneObject* row = nullptr;
        for (int i = 0; i < objects_; ++i) {
            if (i % 10 == 0) {
                row = &scene.addObject("Row" + std::to_string(i / 10));
            }
            rs::SceneObject& o = row->addChild("Item" + std::to_string(i % 10));
            o.addComponent<rs::MeshRenderer>();
            if (i % 10 == 3) {
                o.addComponent<rs::Text>().text = "label";
            }
            if (i % 10 == 5) {
                o.addComponent<Spinner>();
            }
        }
        return true;
    }

private:
    int objects_;
};

struct Bench {
    explicit Bench(int objects) : engine(log, std::make_unique<rs::MemoryPrefBackend>(), "en-US") {
        engine.runtime.addScene(0, "bench", std::make_unique<IdleScene>(objects));
        std::string error;
        if (!engine.runtime.loadScene(0, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        // Past the first frames, where Starts run: a steady frame is what is measured.
        for (int i = 0; i < 10; ++i) {
            engine.runtime.step(frame);
        }
    }
    rs::Log log;
    rs::Engine engine;
};

void BM_IdleFrame(benchmark::State& state) {
    const auto objects = static_cast<int>(state.range(0));
    Bench bench(objects);
    long long before = allocations.load();
    for (auto _ : state) {
        bench.engine.runtime.step(frame);
    }
    long long made = allocations.load() - before;
    const double updaters = objects / 10.0;
    state.counters["updaters"] = updaters;
    state.counters["per_update"] = benchmark::Counter(
        updaters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(made) / static_cast<double>(state.iterations());
}
// The machine is shared; the verdicts use the median of several runs.
BENCHMARK(BM_IdleFrame)->Arg(100)->Arg(10000)->Repetitions(5);

// Prints the benchmark's own verdicts after the table: the per-Update ratio and allocations.
class VerdictReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") {
                continue;
            }
            double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            double updaters = run.counters.at("updaters");
            perUpdate_[static_cast<int>(updaters * 10)] = seconds / updaters;
            allocs_ = std::max(allocs_, static_cast<double>(run.counters.at("allocs_per_frame")));
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (perUpdate_.count(100) == 0 || perUpdate_.count(10000) == 0) {
            return;
        }
        double small = perUpdate_[100];
        double large = perUpdate_[10000];
        double ratio = std::max(small, large) / std::min(small, large);
        std::printf(
            "frame time per Update component: %.1f ns (100 objects), %.1f ns (10000 "
            "objects), %.2fx apart (at most 1.5x)\n",
            small * 1e9, large * 1e9, ratio);
        std::printf("heap allocations per steady frame: %.3f (none allowed)\n", allocs_);
    }

private:
    std::map<int, double> perUpdate_;
    double allocs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    VerdictReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
