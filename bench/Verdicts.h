// Benchmark verdicts: the figures a program states after its table, read from the runs as they
// were reported, so the table keeps whatever form Google Benchmark's own flags asked for.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs::bench {

// Reports through the reporter --benchmark_format chooses and keeps every run, then hands them
// to the program's verdicts, which write to stderr: stdout stays the table, the JSON or the CSV.
class Verdicts : public benchmark::BenchmarkReporter {
public:
    using Judge = std::function<void(const Verdicts& runs, std::FILE* out)>;

    explicit Verdicts(Judge judge);

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    // The median over the repetitions of a benchmark (its name as registered, with its
    // arguments: "BM_IdleFrame/100") of one of its counters, or of its real time in seconds per
    // iteration; nothing when it did not run or failed.
    std::optional<double> median(std::string_view benchmark, std::string_view counter) const;
    std::optional<double> medianSeconds(std::string_view benchmark) const;
    // Why the benchmark failed or was skipped, if it was.
    std::optional<std::string> error(std::string_view benchmark) const;

private:
    std::optional<double> median(std::string_view benchmark,
                                 const std::function<double(const Run&)>& value) const;

    Judge judge_;
    benchmark::BenchmarkReporter* display_;
    std::vector<Run> runs_;
};

// Initialises Google Benchmark from the command line, runs what it selects and states the
// verdicts; the exit code of the program (2 for an unknown argument). `defaults` are flags of
// Google Benchmark's own that the program runs with unless the command line says otherwise.
int runBenchmarks(int argc, char** argv, Verdicts::Judge judge,
                  const std::vector<std::string>& defaults = {});

// Times `first` and `second` in alternating blocks, `blocks` of each, so a machine shared with
// other work slows both alike; the median of the per-block ratios first / second, and the
// seconds each side took in all.
struct Interleaved {
    double ratio = 0;
    double firstSeconds = 0;
    double secondSeconds = 0;
};
Interleaved interleave(int blocks, const std::function<void()>& first,
                       const std::function<void()>& second);

}  // namespace rs::bench
