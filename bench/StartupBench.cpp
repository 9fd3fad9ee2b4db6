// Start-up: process start to the garage's first frame (`roadside play --headless --frames 1`,
// which quits after it) beside a program that does nothing but is linked to the same libraries,
// run in turns so all meet the same load on a shared machine; a start that checks the city
// takes its turn too.
//
// Reports the median of each and their ratios (goal: at most 1.5), on stderr and as counters.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/Verdicts.h"

extern char** environ;

namespace {

// Seconds from spawning `argv` to its exit, its output discarded; below 0 when it failed.
double timedRun(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int failed = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_StartupToTheGaragesFirstFrame(benchmark::State& state) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("roadside-startup-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    const std::vector<std::string> game = {ROADSIDE_EXE,  "play",      "--headless",
                                           "--frames",    "1",         "--data-dir",
                                           data.string(), "--culture", "en-US"};
    const std::vector<std::string> floor = {ROADSIDE_FLOOR_EXE};
    // The first run makes the save and leaves the mark of a checked city; every measured one
    // opens that save, as a player's start does. A start of new content or a new build checks
    // the city again: those are timed in the same turns, the mark taken away before each.
    if (timedRun(game) < 0) {
        state.SkipWithError("the game did not start");
        return;
    }
    std::vector<double> games, checking, floors;
    for (auto _ : state) {
        floors.push_back(timedRun(floor));
        games.push_back(timedRun(game));
        std::filesystem::remove(data / "city-checked");
        checking.push_back(timedRun(game));
    }
    std::filesystem::remove_all(data);
    const double gameSeconds = median(games), floorSeconds = median(floors);
    state.counters["game_ms"] = gameSeconds * 1e3;
    state.counters["checking_ms"] = median(checking) * 1e3;
    state.counters["floor_ms"] = floorSeconds * 1e3;
    state.counters["ratio"] = floorSeconds > 0 ? gameSeconds / floorSeconds : 0;
    state.counters["checking_ratio"] = floorSeconds > 0 ? median(checking) / floorSeconds : 0;
    state.counters["runs"] = static_cast<double>(games.size());
}
BENCHMARK(BM_StartupToTheGaragesFirstFrame)->Iterations(41)->Unit(benchmark::kMillisecond);

void judge(const rs::bench::Verdicts& runs, std::FILE* out) {
    const char* name = "BM_StartupToTheGaragesFirstFrame";
    if (auto ratio = runs.median(name, "ratio")) {
        std::fprintf(
            out,
            "start-up to the garage's first frame: %.1f ms, the same libraries doing "
            "nothing %.1f ms: %.2fx (goal at most 1.5x); a start that checks the city "
            "(new content or a new build) %.1f ms, %.2fx; medians of %.0f runs each in "
            "turns\n",
            runs.median(name, "game_ms").value_or(0), runs.median(name, "floor_ms").value_or(0),
            *ratio, runs.median(name, "checking_ms").value_or(0),
            runs.median(name, "checking_ratio").value_or(0), runs.median(name, "runs").value_or(0));
    }
}

}  // namespace

int main(int argc, char** argv) {
    return rs::bench::runBenchmarks(argc, argv, judge);
}
