// What keeping the peak trace bin by bin costs the main thread: one take of a
// row 0 line under peak hold, the bins rising and falling, at each transform
// size, against the short buffer (21.3 ms) that brings a live row; and the
// read a save makes once.

#include "render/rows/BinPeak.h"
#include "state/AppState.h"
#include "state/HelpTexts.h"
#include "state/values/DisplayModes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

const char* const ProgramHelpText = AnalyserHelpText;

namespace {

constexpr double LiveRowSeconds = 1024.0 / 48000.0;

// Lines whose bins change from row to row, as music's do: some rise, most fall
// past their hold.
std::vector<std::vector<float>> Lines(int32_t transformLength) {
    std::mt19937 rng(7);
    std::lognormal_distribution<float> magnitude(8.0f, 2.0f);
    std::vector<std::vector<float>> lines(64, std::vector<float>(static_cast<size_t>(transformLength / 2 + 1)));
    for (auto& line : lines)
        for (float& m : line) m = magnitude(rng);
    return lines;
}

TraceBasis Basis(int32_t transformLength) {
    TraceBasis basis;
    basis.Kind = PeakHold;
    basis.Vertices = 800;
    basis.TransformLength = transformLength;
    return basis;
}

void BM_Take(benchmark::State& state) {
    const auto length = static_cast<int32_t>(state.range(0));
    const auto lines = Lines(length);
    const TraceBasis basis = Basis(length);
    CBinPeak peak;
    double now = 0.0;
    size_t row = 0;
    for (auto _ : state) {
        peak.Take(basis, lines[row++ % lines.size()], length, 1.0e6f, now);
        now += LiveRowSeconds;
    }
}

void BM_Read(benchmark::State& state) {
    const auto length = static_cast<int32_t>(state.range(0));
    const auto lines = Lines(length);
    const TraceBasis basis = Basis(length);
    CBinPeak peak;
    for (size_t i = 0; i < 200; ++i) peak.Take(basis, lines[i % lines.size()], length, 1.0e6f, i * LiveRowSeconds);
    std::vector<float> dbfs;
    for (auto _ : state) {
        peak.DbfsAt(basis, length, 200 * LiveRowSeconds, dbfs);
        benchmark::DoNotOptimize(dbfs.data());
    }
}

class ShareReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            if (run.benchmark_name().rfind("BM_Take", 0) != 0) continue;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            std::printf("  %s: %.1f us a take, %.3f %% of a live row's period\n", run.benchmark_name().c_str(),
                        seconds * 1e6, 100.0 * seconds / LiveRowSeconds);
        }
    }
};

}  // namespace

BENCHMARK(BM_Take)->Arg(4096)->Arg(8192)->Arg(16384)->Arg(32768)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read)->Arg(8192)->Arg(32768)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
