// Frame cost: headless frames of idle scenes of 100 and 10 000 objects, a tenth with an Update,
// and of the city with vehicle 0 driven through it.
//
// Reports the frame time per component with an Update for both sizes (a frame's cost follows
// the components that use each hook, not the size of the scene, so the two must stay within
// 1.5x of each other), the driving frames as a multiple of real time at 60 frames a second, and
// the heap allocations of a steady frame, counted by the allocation counter (there must be none).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "bench/AllocationCounter.h"
#include "platform/Engine.h"
#include "platform/input/Controls.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/MemoryPrefBackend.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/VehicleController.h"

namespace {

constexpr double frame = 1.0 / 60.0;

// Something each frame, as a spinning wheel or a blinking marker does.
class Spinner : public rs::Component {
protected:
    void update() override {
        object().setLocalRotation(object().transform().localRotation * step_);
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
    long long before = rs::bench::allocationCount();
    for (auto _ : state) {
        bench.engine.runtime.step(frame);
    }
    long long made = rs::bench::allocationCount() - before;
    const double updaters = objects / 10.0;
    state.counters["updaters"] = updaters;
    state.counters["per_update"] = benchmark::Counter(
        updaters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(made) / static_cast<double>(state.iterations());
}
// The machine is shared; the verdicts use the median of several runs.
BENCHMARK(BM_IdleFrame)->Arg(100)->Arg(10000)->Repetitions(5);

// The city with vehicle 0, the throttle held and the steering pressed to one side, then the other:
// figures of eight on the open ground south of the blocks, so the vehicle keeps moving among the
// city's colliders instead of standing against a wall. A run stays well
// short of the 98 750 frames of open throttle that empty the tank, since the game then pauses and
// paused frames would flatter the figure.
struct City {
    City() : game(options(), log, std::make_unique<rs::MemoryPrefBackend>()) {
        game.runtime().setFramesWaitForLoads(true);
        std::string error;
        if (!game.start(error) || !game.runtime().loadScene(rs::Game::drivingScene, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        rs::SceneObject* car = game.runtime().activeScene()->find(vehicle);
        car->getComponent<rs::RigidBody>()->moveTo(openGround,
                                                   rs::Quat::fromEulerDegrees({0, 90, 0}));
        controller = car->getComponent<rs::VehicleController>();
        // The first press waits for the black cover over the city's first second to lift.
        while (!game.controls().hold(gas).answered()) {
            game.runtime().step(frame);
        }
        // Past the black cover, the first Starts and a few turns of the wheel each way.
        while (frames < warmUp) {
            step();
        }
    }
    static rs::GameOptions options() {
        rs::GameOptions o;
        o.culture = "en-US";
        return o;
    }
    // One frame. The steering is held to the side of the point the vehicle circles, and that point
    // moves over to the other side every few seconds, so the vehicle draws figures of eight. Only
    // the frame's own allocations are counted: the presses are the player's.
    void step() {
        bool secondLoop = (frames / loopPeriod) % 2 == 1;
        rs::Vec3 centre = openGround + rs::Vec3{secondLoop ? 25.0f : -25.0f, 0, 0};
        rs::Vec3 at = controller->object().worldPosition();
        rs::Vec3 ahead = controller->object().worldRotation().rotate({0, 0, 1});
        // Facing +z, the right-hand side is +x: the sign of this cross product says the side.
        bool toRight = ahead.z * (centre.x - at.x) - ahead.x * (centre.z - at.z) > 0;
        if (toRight != steeringRight || frames == 0) {
            steeringRight = toRight;
            game.controls().release(toRight ? left : right);
            game.controls().hold(toRight ? right : left);
        }
        if (liftsOffNow()) {
            game.controls().release(gas);
        } else if (liftsOff && frames % liftPeriod == 0) {
            game.controls().hold(gas);
        }
        ++frames;
        long long before = rs::bench::allocationCount();
        game.runtime().step(frame);
        made += rs::bench::allocationCount() - before;
        kmh += controller->speedKmh();
    }

    static constexpr const char* gas = "Canvas/SurusPanel/Gaz";
    static constexpr const char* left = "Canvas/SurusPanel/Dugmeler/Sol";
    static constexpr const char* right = "Canvas/SurusPanel/Dugmeler/Sag";
    static constexpr const char* vehicle = "Arac0";
    static constexpr rs::Vec3 openGround{225, 1, -80};
    static constexpr long long loopPeriod = 480;
    // A long run lifts off the throttle for a second every twenty, so the tank lasts it.
    static constexpr long long liftPeriod = 1200;
    static constexpr long long liftFrames = 60;
    bool liftsOffNow() const { return liftsOff && frames % liftPeriod == liftPeriod - liftFrames; }
    static constexpr long long warmUp = 600;
    rs::Log log;
    rs::Game game;
    rs::VehicleController* controller = nullptr;
    bool steeringRight = false;
    bool liftsOff = false;
    long long frames = 0;
    long long made = 0;
    double kmh = 0;
};

void BM_DrivingFrame(benchmark::State& state) {
    City city;
    city.made = 0;
    city.kmh = 0;
    for (auto _ : state) {
        city.step();
    }
    state.counters["realtime_x"] =
        benchmark::Counter(frame, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["allocs_per_frame"] =
        static_cast<double>(city.made) / static_cast<double>(state.iterations());
    state.counters["mean_kmh"] = city.kmh / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrivingFrame)->Iterations(60000)->Repetitions(5);

long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A headless driving run of 100 000 frames: the process's peak resident memory after 10 000 and
// after 100 000 of them, which must be the same.
void BM_DrivingRunMemory(benchmark::State& state) {
    for (auto _ : state) {
        City city;
        city.liftsOff = true;
        while (city.frames < 10000) {
            city.step();
        }
        long early = peakResidentKb();
        while (city.frames < 100000) {
            city.step();
        }
        state.counters["peak_kb_10k"] = static_cast<double>(early);
        state.counters["peak_kb_100k"] = static_cast<double>(peakResidentKb());
    }
}
BENCHMARK(BM_DrivingRunMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Prints the benchmark's own verdicts after the table: the per-Update ratio, the driving figures
// and allocations.
class VerdictReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // One run, not repeated: memory is not a matter of timing.
            if (run.run_name.function_name == "BM_DrivingRunMemory") {
                peakEarly_ = run.counters.at("peak_kb_10k");
                peakLate_ = run.counters.at("peak_kb_100k");
                continue;
            }
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") {
                continue;
            }
            if (run.run_name.function_name == "BM_DrivingFrame") {
                drivingX_ = run.counters.at("realtime_x");
                drivingAllocs_ = run.counters.at("allocs_per_frame");
                drivingKmh_ = run.counters.at("mean_kmh");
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
        if (drivingX_ > 0) {
            std::printf(
                "driving frames: %.0fx real time at 60 fps (goal 1000x, at least 500x), %.5f heap "
                "allocations per steady frame (goal 0), at %.0f km/h on average\n",
                drivingX_, drivingAllocs_, drivingKmh_);
        }
        if (peakLate_ > 0) {
            std::printf(
                "driving run: peak resident memory %.0f kB after 10 000 frames, %.0f kB after "
                "100 000 (must not grow)\n",
                peakEarly_, peakLate_);
        }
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
    double drivingX_ = 0;
    double drivingAllocs_ = 0;
    double drivingKmh_ = 0;
    double peakEarly_ = 0;
    double peakLate_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    VerdictReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
