// Window frames drawn offscreen at 1280 x 720: a fixed drive through the city at each quality
// level, beside an empty frame drawn by the same renderer in the same run.
//
// Reports frames a second, the process's CPU time, draw calls and triangles per frame and the
// heap allocations of a frame: those through operator new (counted here), which is how the
// game's own code allocates (the C++ shader compiler inside llvmpipe does too, when it meets a
// variant for the first time), and those of the whole process, the GL driver's with them (the C
// allocator's entry points, counted by AllocationCounter on every thread), the empty frame's
// repetitions taking turns with the drive's; the table goes to stderr. The GL
// driver is Mesa's software renderer on 4 threads unless the environment says otherwise
// (LIBGL_ALWAYS_SOFTWARE, LP_NUM_THREADS); there is no display to wait for, each frame ends
// when the driver has drawn it.
#include <benchmark/benchmark.h>

#include <atomic>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <string>

#include "app/Game.h"
#include "bench/AllocationCounter.h"
#include "bench/Verdicts.h"
#include "platform/Engine.h"
#include "platform/input/Controls.h"
#include "platform/store/MemoryPrefBackend.h"
#include "platform/window/GameWindow.h"
#include "platform/window/Gl.h"
#include "platform/window/WindowRenderer.h"
#include "state/Keys.h"

namespace {

// Allocations through operator new: the game's code and the C++ library it calls. The driver,
// SDL and ImGui allocate through the C allocator, which AllocationCounter counts.
std::atomic<long> cxxAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
    cxxAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr double frame = 1.0 / 60.0;
constexpr int width = 1280;
constexpr int height = 720;
constexpr int levels = 6;
// Frames drawn at each level: eight seconds of the drive.
constexpr int driveFrames = 480;
// Past the black cover and the first Starts, standing at mission 0's start with the gas held.
constexpr int warmUpFrames = 90;

// The window whose context every frame is drawn with; it stays hidden.
rs::GameWindow& window() {
    static rs::GameWindow shown;
    return shown;
}

class EmptyScene : public rs::SceneSource {
public:
    bool build(rs::Scene&, rs::SceneLoad&, std::string&) override { return true; }
};

// Seconds of CPU the whole process used, every thread of the software renderer with it: on a
// shared machine a steadier measure of the work a frame takes than the time it waited.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What a run of frames cost, measured from its start.
struct Meter {
    long allocations = rs::bench::processAllocationCount();
    long cxx = cxxAllocations.load();
    double cpu = processSeconds();
};

void finishFrame(benchmark::State& state, const rs::WindowRenderer& renderer, const Meter& from) {
    const auto frames = static_cast<double>(state.iterations());
    state.counters["cxx_allocs_per_frame"] =
        static_cast<double>(cxxAllocations.load() - from.cxx) / frames;
    const double cpuSeconds = processSeconds() - from.cpu;
    const long allocations = rs::bench::processAllocationCount() - from.allocations;
    state.counters["cpu_ms"] = cpuSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    const rs::RenderStats& stats = renderer.lastStats();
    state.counters["draw_calls"] = static_cast<double>(stats.drawCalls);
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// The renderer's floor: a frame with nothing in it.
void BM_EmptyFrame(benchmark::State& state) {
    rs::Log log;
    rs::Engine engine(log, std::make_unique<rs::MemoryPrefBackend>(), "en-US");
    engine.runtime.addScene(0, "empty", std::make_unique<EmptyScene>());
    std::string error;
    if (!engine.runtime.loadScene(0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    rs::WindowRenderer renderer(log, engine.quality, rs::defaultFontFile());
    if (!renderer.ok() || !renderer.drawOffscreen(width, height)) {
        state.SkipWithError("no offscreen picture");
        return;
    }
    engine.runtime.addFrameSystem(rs::FrameStage::Render, renderer);
    for (int i = 0; i < 10; ++i) {
        engine.runtime.step(frame);
    }
    glFinish();
    const Meter meter;
    for (auto _ : state) {
        engine.runtime.step(frame);
        glFinish();
    }
    finishFrame(state, renderer, meter);
    engine.runtime.removeFrameSystem(renderer);
}
BENCHMARK(BM_EmptyFrame)->Iterations(driveFrames)->Repetitions(3)->UseRealTime();

// The drive: vehicle 0 from mission 0's start with the gas held, down the street ahead. A run
// plays the same on the same build, so every level draws the same frames.
void BM_DriveFrame(benchmark::State& state) {
    const auto level = static_cast<int>(state.range(0));
    rs::Log log;
    rs::GameOptions options;
    options.culture = "en-US";
    rs::Game game(options, log, std::make_unique<rs::MemoryPrefBackend>());
    game.runtime().setFramesWaitForLoads(true);
    game.prefs().setInt(rs::keys::qualityIndexPref, level);
    rs::WindowRenderer renderer(log, game.engine().quality, rs::defaultFontFile());
    std::string error;
    if (!renderer.ok() || !renderer.drawOffscreen(width, height)) {
        state.SkipWithError("no offscreen picture");
        return;
    }
    if (!game.start(error) || !game.runtime().loadScene(rs::Game::drivingScene, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    game.runtime().addFrameSystem(rs::FrameStage::Render, renderer);
    // The gas goes down as soon as the black cover over the city's first second lets a finger
    // through to it.
    bool held = false;
    for (int i = 0; i < warmUpFrames; ++i) {
        held = held || game.controls().hold("Canvas/SurusPanel/Gaz").answered();
        game.runtime().step(frame);
    }
    glFinish();
    rs::RenderStats total;
    const Meter meter;
    for (auto _ : state) {
        game.runtime().step(frame);
        glFinish();
        total += renderer.lastStats();
    }
    finishFrame(state, renderer, meter);
    game.runtime().removeFrameSystem(renderer);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = static_cast<double>(total.drawCalls) / frames;
    state.counters["triangles"] = static_cast<double>(total.triangles) / frames;
}
BENCHMARK(BM_DriveFrame)
    ->DenseRange(0, levels - 1)
    ->Iterations(driveFrames)
    ->Repetitions(3)
    ->UseRealTime();

// The table the README quotes, from the medians of the repetitions, on stderr.
void printFigures(std::FILE* out, const rs::bench::Verdicts& runs, const std::string& name,
                  const char* label, int goal, double emptyFps) {
    auto fps = runs.median(name, "fps");
    if (!fps) {
        return;
    }
    std::fprintf(out, "%-12s %7.1f fps", label, *fps);
    if (goal > 0) {
        std::fprintf(out, " (goal %d)", goal);
    }
    if (emptyFps > 0 && *fps > 0) {
        std::fprintf(out, ", %5.1fx the empty frame", emptyFps / *fps);
    }
    std::fprintf(out,
                 ", %.1f ms of CPU, %.0f draw calls, %.0f triangles a frame; heap allocations "
                 "a frame: %.2f through operator new, %.1f in all\n",
                 runs.median(name, "cpu_ms").value_or(0),
                 runs.median(name, "draw_calls").value_or(0),
                 runs.median(name, "triangles").value_or(0),
                 runs.median(name, "cxx_allocs_per_frame").value_or(0),
                 runs.median(name, "allocs_per_frame").value_or(0));
}

void judge(const rs::bench::Verdicts& runs, std::FILE* out) {
    std::fprintf(out, "render at %dx%d, LP_NUM_THREADS=%s, medians of 3 runs of %d frames:\n",
                 width, height, std::getenv("LP_NUM_THREADS"), driveFrames);
    printFigures(out, runs, "BM_EmptyFrame", "empty frame", 0, 0);
    double emptyFps = runs.median("BM_EmptyFrame", "fps").value_or(0);
    for (int level = 0; level < levels; ++level) {
        const std::string label = "quality " + std::to_string(level);
        int goal = level == 0 ? 120 : level == levels - 1 ? 60 : 0;
        printFigures(out, runs, "BM_DriveFrame/" + std::to_string(level), label.c_str(), goal,
                     emptyFps);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The figures are for Mesa's software renderer on 4 threads; the environment may say else.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("LP_NUM_THREADS", "4", 0);
    rs::WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.hidden = true;
    options.vsync = false;
    std::string error;
    if (!window().open(options, error)) {
        std::fprintf(stderr, "roadside-bench-render: %s\n", error.c_str());
        return 1;
    }
    // The empty frame and the drive's are compared: their repetitions take turns.
    return rs::bench::runBenchmarks(argc, argv, judge,
                                    {"--benchmark_enable_random_interleaving=true"});
}
