// Frame cost: headless frames of idle scenes of 100 and 10 000 objects, a tenth with an Update;
// of the city while the bot drives every mission, and with vehicle 0 driven in figures of eight;
// of the garage and of an open task panel; and what showing and hiding a panel costs.
//
// The verdicts after the table (on stderr): the frame time per component with an Update for
// both sizes (a frame's cost follows the components that use each hook, not the size of the
// scene, so the two must stay within 1.5x of each other), the driving frames as a multiple of
// real time at 60 frames a second, and the heap allocations of steady frames and of a show and a
// hide, counted by the allocation counter (there must be none).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/autoplay/Autoplay.h"
#include "bench/AllocationCounter.h"
#include "bench/Verdicts.h"
#include "driving/GameManager.h"
#include "platform/Engine.h"
#include "platform/input/Controls.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/MemoryPrefBackend.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Counts.h"
#include "state/Keys.h"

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

rs::GameOptions gameOptions() {
    rs::GameOptions o;
    o.culture = "en-US";
    return o;
}

// A game from a save that holds `entries`, headless, with scene builds waited for.
struct HeadlessGame {
    explicit HeadlessGame(std::vector<rs::PrefEntry> entries = {})
        : game(gameOptions(), log, std::make_unique<rs::MemoryPrefBackend>(std::move(entries))) {
        game.runtime().setFramesWaitForLoads(true);
        std::string error;
        if (!game.start(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            game.runtime().step(frame);
        }
    }
    rs::Log log;
    rs::Game game;
};

// Frames while the bot plays the 25 missions from a first launch, one after the other in the
// city with their panels and props, the fuel station when the gauge is low: only the game's frames
// on the road are timed (past the black cover, while no task or finish panel is open), and
// neither the bot's own work between frames nor the scene loads. One iteration plays all 25.
void BM_BotDrivingFrames(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessGame run;
        std::ostringstream lines;
        rs::Autoplay bot(run.game, {.missions = rs::missionCount}, lines);
        double seconds = 0;
        long frames = 0;
        long made = 0;
        for (;;) {
            bool timed = bot.onTheRoad();
            long before = rs::bench::allocationCount();
            auto start = std::chrono::steady_clock::now();
            run.game.runtime().step(frame);
            auto end = std::chrono::steady_clock::now();
            if (timed) {
                made += rs::bench::allocationCount() - before;
                seconds += std::chrono::duration<double>(end - start).count();
                ++frames;
            }
            if (std::optional<int> code = bot.afterFrame()) {
                if (*code != 0) {
                    state.SkipWithError(("the bot failed: " + lines.str()).c_str());
                    return;
                }
                break;
            }
        }
        state.SetIterationTime(seconds);
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["realtime_x"] = static_cast<double>(frames) * frame / seconds;
        state.counters["allocs_per_frame"] =
            static_cast<double>(made) / static_cast<double>(frames);
    }
}
BENCHMARK(BM_BotDrivingFrames)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// Steady frames of a scene the game shows: its time and heap allocations per frame.
void steadyFrames(benchmark::State& state, rs::Game& game) {
    long before = rs::bench::allocationCount();
    for (auto _ : state) {
        game.runtime().step(frame);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(rs::bench::allocationCount() - before) /
        static_cast<double>(state.iterations());
}

// The garage after its logo, the showroom turning under its camera.
void BM_GarageFrame(benchmark::State& state) {
    HeadlessGame garage;
    garage.frames(180);
    steadyFrames(state, garage.game);
}
BENCHMARK(BM_GarageFrame)->Repetitions(5);

// The task panel the park button has opened under the driving scene's panel holder, if any.
const rs::SceneObject* openTaskPanel(rs::Game& game) {
    const auto* manager = game.runtime().activeScene()->findObjectOfType<rs::GameManager>();
    const rs::SceneObject* holder = manager == nullptr ? nullptr : manager->GorevPanelKonum;
    if (holder == nullptr || !holder->activeInHierarchy()) {
        return nullptr;
    }
    for (const auto& panel : holder->children()) {
        if (panel->activeInHierarchy()) {
            return panel.get();
        }
    }
    return nullptr;
}

// Mission 0 from a first launch, driven by the bot until its park button has opened the task
// panel; then the frames while the panel waits for the player, the bot's hands off it.
void BM_TaskPanelFrame(benchmark::State& state) {
    HeadlessGame run;
    std::ostringstream lines;
    rs::Autoplay bot(run.game, {}, lines);
    const rs::SceneObject* panel = nullptr;
    while (panel == nullptr) {
        run.game.runtime().step(frame);
        if (bot.afterFrame()) {
            state.SkipWithError("the mission ended before a task panel opened");
            return;
        }
        rs::Scene* scene = run.game.runtime().activeScene();
        if (scene != nullptr && scene->buildIndex() == rs::Game::drivingScene) {
            panel = openTaskPanel(run.game);
        }
    }
    state.SetLabel(panel->name());
    run.frames(60);
    steadyFrames(state, run.game);
}
BENCHMARK(BM_TaskPanelFrame)->Repetitions(5);

// Showing a panel, then hiding it again, as a player opens and closes it: one of each per
// iteration, with the heap allocations they make.
void showAndHide(benchmark::State& state, rs::SceneObject& panel) {
    bool wasShown = panel.activeSelf();
    // The first showing wakes the panel's components and queues their Starts: not a steady cost.
    panel.setActive(!wasShown);
    panel.setActive(wasShown);
    long before = rs::bench::allocationCount();
    for (auto _ : state) {
        panel.setActive(!wasShown);
        panel.setActive(wasShown);
    }
    state.counters["allocs_per_show_hide"] =
        static_cast<double>(rs::bench::allocationCount() - before) /
        static_cast<double>(state.iterations());
}

// The garage's mission list: its title, 25 mission buttons with their labels and locks, and the
// free-drive and close buttons.
void BM_ShowHideMissionList(benchmark::State& state) {
    HeadlessGame garage;
    garage.frames(180);
    showAndHide(state, *garage.game.runtime().activeScene()->find("Canvas/MissionPanel"));
}
BENCHMARK(BM_ShowHideMissionList)->Repetitions(5);

// The driving panel: pedals, steering, engine and speed-fix buttons, while the vehicle drives.
void BM_ShowHideDrivingPanel(benchmark::State& state) {
    City city;
    showAndHide(state, *city.game.runtime().activeScene()->find("Canvas/SurusPanel"));
}
BENCHMARK(BM_ShowHideDrivingPanel)->Repetitions(5);

void judge(const rs::bench::Verdicts& runs, std::FILE* out) {
    if (auto x = runs.median("BM_BotDrivingFrames", "realtime_x")) {
        std::fprintf(out,
                     "bot driving frames: %.0fx real time at 60 fps over the 25 missions (goal "
                     "5000x, never below 1000x), %g heap allocations per frame (none allowed)\n",
                     *x, runs.median("BM_BotDrivingFrames", "allocs_per_frame").value_or(0));
    }
    if (auto x = runs.median("BM_DrivingFrame", "realtime_x")) {
        std::fprintf(out,
                     "figure-of-eight driving frames: %.0fx real time at 60 fps, %g heap "
                     "allocations per steady frame (none allowed), at %.0f km/h on average\n",
                     *x, runs.median("BM_DrivingFrame", "allocs_per_frame").value_or(0),
                     runs.median("BM_DrivingFrame", "mean_kmh").value_or(0));
    }
    if (auto early = runs.median("BM_DrivingRunMemory", "peak_kb_10k")) {
        std::fprintf(out,
                     "driving run: peak resident memory %.0f kB after 10 000 frames, %.0f kB after "
                     "100 000 (must not grow)\n",
                     *early, runs.median("BM_DrivingRunMemory", "peak_kb_100k").value_or(0));
    }
    if (auto allocs = runs.median("BM_GarageFrame", "allocs_per_frame")) {
        std::fprintf(out, "garage frames: %g heap allocations per steady frame (none allowed)\n",
                     *allocs);
    }
    if (auto allocs = runs.median("BM_TaskPanelFrame", "allocs_per_frame")) {
        std::fprintf(out,
                     "open task panel frames: %g heap allocations per steady frame (none "
                     "allowed)\n",
                     *allocs);
    } else if (auto why = runs.error("BM_TaskPanelFrame")) {
        std::fprintf(out, "open task panel frames: not measured: %s\n", why->c_str());
    }
    for (const char* panel : {"BM_ShowHideMissionList", "BM_ShowHideDrivingPanel"}) {
        if (auto allocs = runs.median(panel, "allocs_per_show_hide")) {
            std::fprintf(out, "%s: %g heap allocations per show and hide (none allowed)\n",
                         panel + 3, *allocs);
        }
    }
    auto small = runs.medianSeconds("BM_IdleFrame/100");
    auto large = runs.medianSeconds("BM_IdleFrame/10000");
    if (small && large) {
        double perSmall = *small / 10, perLarge = *large / 1000;
        std::fprintf(out,
                     "frame time per Update component: %.1f ns (100 objects), %.1f ns (10000 "
                     "objects), %.2fx apart (at most 1.5x)\n",
                     perSmall * 1e9, perLarge * 1e9,
                     std::max(perSmall, perLarge) / std::min(perSmall, perLarge));
        double allocs = std::max(runs.median("BM_IdleFrame/100", "allocs_per_frame").value_or(0),
                                 runs.median("BM_IdleFrame/10000", "allocs_per_frame").value_or(0));
        std::fprintf(out, "idle frames: %g heap allocations per steady frame (none allowed)\n",
                     allocs);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return rs::bench::runBenchmarks(argc, argv, judge);
}
