// Benchmark verdicts: runs kept as the chosen reporter shows them, medians, interleaved timing.
#include "bench/Verdicts.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace rs::bench {

namespace {

// Builds the name from the function and its arguments alone, leaving out the suffixes the library
// adds for settings such as a fixed iteration count. A benchmark registered with Iterations(41) is
// therefore still found under its plain name.
std::string nameOf(const benchmark::BenchmarkReporter::Run& run) {
    const benchmark::BenchmarkName& name = run.run_name;
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

// Needs at least one value. Takes a copy because sorting reorders it; an even count averages the
// middle two, so 1, 2, 3, 10 gives 2.5.
double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double secondsOf(const std::function<void()>& block) {
    auto start = std::chrono::steady_clock::now();
    block();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

Verdicts::Verdicts(Judge judge)
    : judge_(std::move(judge)), display_(benchmark::CreateDefaultDisplayReporter()) {}

bool Verdicts::ReportContext(const Context& context) {
    // The inner reporter has streams of its own, so it must be given this one's before it prints
    // the context.
    display_->SetOutputStream(&GetOutputStream());
    display_->SetErrorStream(&GetErrorStream());
    return display_->ReportContext(context);
}

void Verdicts::ReportRuns(const std::vector<Run>& runs) {
    display_->ReportRuns(runs);
    // Copied and appended, since results arrive in batches and the judge needs them all at the
    // end.
    runs_.insert(runs_.end(), runs.begin(), runs.end());
}

void Verdicts::Finalize() {
    // The display finishes first, so a format with a closing part, such as JSON, is complete
    // before the verdicts are written.
    display_->Finalize();
    judge_(*this, stderr);
}

// From the repetitions themselves where they were reported, else from the median the library
// worked out (--benchmark_report_aggregates_only).
std::optional<double> Verdicts::median(std::string_view benchmark,
                                       const std::function<double(const Run&)>& value) const {
    std::vector<double> values;
    std::optional<double> aggregate;
    for (const Run& run : runs_) {
        if (nameOf(run) != benchmark || run.error_occurred) {
            continue;
        }
        if (run.run_type == Run::RT_Iteration) {
            values.push_back(value(run));
        } else if (run.aggregate_name == "median") {
            // Other aggregates, such as the mean and the standard deviation, are passed over.
            aggregate = value(run);
        }
    }
    if (!values.empty()) {
        return medianOf(values);
    }
    return aggregate;
}

std::optional<double> Verdicts::median(std::string_view benchmark, std::string_view counter) const {
    return median(benchmark, [&](const Run& run) {
        auto it = run.counters.find(std::string(counter));
        // A run without the counter counts as 0, so a misspelt counter name gives 0 rather than no
        // value.
        return it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
    });
}

std::optional<double> Verdicts::medianSeconds(std::string_view benchmark) const {
    return median(benchmark, [](const Run& run) {
        // The adjusted time is per iteration in the run's own unit, and the multiplier is units
        // per second: 250 ms / 1000 = 0.25 s.
        return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    });
}

std::optional<std::string> Verdicts::error(std::string_view benchmark) const {
    for (const Run& run : runs_) {
        if (nameOf(run) == benchmark && run.error_occurred) {
            return run.error_message;
        }
    }
    return std::nullopt;
}

// The defaults go first, so a flag given on the command line, read after them, wins.
int runBenchmarks(int argc, char** argv, Verdicts::Judge judge,
                  const std::vector<std::string>& defaults) {
    // Initialize takes mutable char pointers, so the defaults are copied; `owned` must not change
    // size once `args` points into it.
    std::vector<std::string> owned(defaults);
    std::vector<char*> args{argv[0]};
    for (std::string& flag : owned) {
        args.push_back(flag.data());
    }
    args.insert(args.end(), argv + 1, argv + argc);
    // Counted before the terminating null is added, as argc leaves it out.
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    // Initialize has removed the flags it knows and lowered `count`, so whatever remains after the
    // program name is unknown.
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 2;
    }
    Verdicts verdicts(std::move(judge));
    benchmark::RunSpecifiedBenchmarks(&verdicts);
    benchmark::Shutdown();
    return 0;
}

Interleaved interleave(int blocks, const std::function<void()>& first,
                       const std::function<void()>& second) {
    Interleaved result;
    std::vector<double> ratios;
    for (int i = 0; i < blocks; ++i) {
        // Each pair starts with the other side in turn, so neither always runs on a warm cache.
        bool firstLeads = i % 2 == 0;
        double a = firstLeads ? secondsOf(first) : 0;
        double b = secondsOf(second);
        if (!firstLeads) {
            a = secondsOf(first);
        }
        result.firstSeconds += a;
        result.secondSeconds += b;
        // The median of per-pair ratios keeps one disturbed pair from swaying the result: 1.0, 1.1
        // and 5.0 give 1.1. `blocks` must be at least 1.
        ratios.push_back(a / b);
    }
    result.ratio = medianOf(ratios);
    return result;
}

}  // namespace rs::bench
