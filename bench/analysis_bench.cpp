// The program's own FFT, on each of its paths, against FFTW's single-precision
// complex transform on the same input; the window, and the whole per-block
// analysis, against the time one block of sound lasts.

#include "analysis/BlockAnalysis.h"
#include "analysis/fft/Fft.h"
#include "analysis/fft/FftTables.h"
#include "analysis/spectrum/SpectrumSteps.h"
#include "state/AppState.h"
#include "state/HelpTexts.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

// Times the analysis code with Google Benchmark and sums the results up in its own reporter. The
// registrations run before main, which hands a SummaryReporter to the library; that object files
// each run's time under the benchmark's name and, once the runs are over, looks the names up again
// to print ratios and shares of real time. The names built for the summary must therefore match
// the registered functions, argument names and values. The block and live benchmarks also share
// the global App record, so each sets the modes it needs before its timed loop.
const char* const ProgramHelpText = AnalyserHelpText;

namespace {

// 8192 samples at 48000 Hz.
constexpr double BlockPeriodSeconds = 8192.0 / 48000.0;

// Live rows a second at the shortest row step, one a buffer of 1024 samples.
constexpr double LiveRowsPerSecond = 48000.0 / 1024.0;

// The fixed seed gives each benchmark the same samples on each run. A 12000 peak plus noise of
// deviation 300 stays far inside the 16-bit range, so the cast does not overflow.
std::vector<int16_t> TestBlock(size_t count = 8192) {
    std::mt19937 rng(42);
    std::normal_distribution<double> noise(0.0, 300.0);
    std::vector<int16_t> s(count);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(std::lround(12000.0 * std::sin(2 * 3.141592653589793 * 1000.0 * double(i) / 48000.0) +
                                   noise(rng)));
    return s;
}

std::vector<float> TestInput(size_t n) {
    // Copies the first n samples of a default block, so n must not exceed 8192.
    const std::vector<int16_t> block = TestBlock();
    return std::vector<float>(block.begin(), block.begin() + long(n));
}

// The transform as the analysis runs it, with its tables kept from call to
// call, on the path named by the benchmark.
void RunCFft(benchmark::State& state, FftPath path) {
    // Returning before the loop leaves the run with no iterations, so ReportRuns does not store it
    // and the summary drops that path's figure.
    if (!FftPathAvailable(path)) {
        state.SkipWithError("this CPU lacks the path");
        return;
    }
    const auto n = uint32_t(state.range(0));
    const std::vector<float> input = TestInput(n);
    CFftTableCache tables(path);
    CFft fft;
    for (auto _ : state) {
        fft.Transform(input.data(), n, n, +1, tables);
        // This and the clobber below make the compiler treat the result as used, so the transform
        // cannot be optimised away.
        benchmark::DoNotOptimize(fft.Buffer);
        benchmark::ClobberMemory();
    }
}

void BM_CFftAvx2(benchmark::State& state) { RunCFft(state, FftPath::Avx2); }
void BM_CFftPortable(benchmark::State& state) { RunCFft(state, FftPath::Portable); }

// The Hamming window of one full block, its weights kept from block to block.
void BM_Window(benchmark::State& state) {
    const std::vector<int16_t> block = TestBlock();
    std::vector<float> line(8192);
    WindowTable table;
    for (auto _ : state) {
        benchmark::DoNotOptimize(WindowSamples(block.data(), 8192, line.data(), 8192, table));
        benchmark::ClobberMemory();
    }
}

// Loads the same real input into complex form each time, as CFft does.
void BM_Fftw(benchmark::State& state) {
    const auto n = int(state.range(0));
    const std::vector<float> input = TestInput(size_t(n));
    // Memory from fftwf_malloc is aligned for FFTW's SIMD code and has to go back through
    // fftwf_free.
    auto* data = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * size_t(n)));
    // FFTW_BACKWARD is +1, the sign RunCFft passes. Planning with FFTW_MEASURE overwrites the
    // array, so the input is loaded only afterwards.
    const fftwf_plan plan = fftwf_plan_dft_1d(n, data, data, FFTW_BACKWARD, FFTW_MEASURE);
    for (auto _ : state) {
        // The transform works in place and destroys its input, so the load belongs inside the
        // timed loop.
        for (int k = 0; k < n; ++k) {
            data[k][0] = input[size_t(k)];
            data[k][1] = 0.0f;
        }
        fftwf_execute(plan);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(data);
}

void BM_AnalyseBlock(benchmark::State& state) {
    const std::vector<int16_t> block = TestBlock();
    App.Analysis.Size();
    App.WorkMode = 1;
    App.LargeSpectrum = int32_t(state.range(0));
    CBlockAnalysis analysis(App.Analysis);
    for (auto _ : state) {
        analysis.AnalyseBlock(block.data(), 8192);
        benchmark::ClobberMemory();
    }
}

// The live row at each transform size, over a window of that many samples.
void BM_AnalyseLive(benchmark::State& state) {
    const auto size = int32_t(state.range(0));
    // The default block would be too short for the 16384 and 32768 sizes.
    const std::vector<int16_t> block = TestBlock(size_t(size));
    App.Analysis.Size();
    App.WorkMode = 1;
    App.TransformSize = size;
    App.LargeSpectrum = int32_t(state.range(1));
    CBlockAnalysis analysis(App.Analysis);
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis.AnalyseLive(block.data(), size));
        benchmark::ClobberMemory();
    }
    // App outlives this function, so the default goes back for whatever runs next.
    App.TransformSize = DefaultTransformSize;
}

BENCHMARK(BM_CFftAvx2)->Arg(8192)->Arg(4096);
BENCHMARK(BM_CFftPortable)->Arg(8192)->Arg(4096);
BENCHMARK(BM_Fftw)->Arg(8192)->Arg(4096);
BENCHMARK(BM_Window);
BENCHMARK(BM_AnalyseBlock)->ArgName("LargeSpectrum")->Arg(0)->Arg(1);
// Four sizes by two settings make eight runs, named like BM_AnalyseLive/Size:4096/LargeSpectrum:0.
BENCHMARK(BM_AnalyseLive)->ArgNames({"Size", "LargeSpectrum"})->ArgsProduct({{4096, 8192, 16384, 32768}, {0, 1}});

// Prints the usual table, then the figures the comparison is about.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Stores seconds per iteration: 0.5 s over 1000 iterations gives 500 us. Aggregates such as
    // means are passed over, and a repeated name keeps its last run.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                Seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nTransform path chosen on this CPU: %s\n",
                    FastestFftPath() == FftPath::Avx2 ? "AVX2" : "portable");
        for (const char* n : {"8192", "4096"}) {
            const double fftw = Get(std::string("BM_Fftw/") + n);
            std::printf("%s points: FFTW %.1f us", n, fftw * 1e6);
            for (const char* path : {"Avx2", "Portable"}) {
                const double own = Get(std::string("BM_CFft") + path + "/" + n);
                // Both times must be present, which also keeps the division from zero. 30 us
                // against FFTW's 20 us prints 1.50 x.
                if (own > 0 && fftw > 0) std::printf(", CFft %s %.1f us (%.2f x FFTW)", path, own * 1e6, own / fftw);
            }
            std::printf("\n");
        }
        if (const double t = Get("BM_Window"); t > 0) PrintPerBlock("Window of 8192 samples", t);
        for (const char* wide : {"0", "1"}) {
            const double t = Get(std::string("BM_AnalyseBlock/LargeSpectrum:") + wide);
            if (t > 0) PrintPerBlock((std::string("AnalyseBlock, LargeSpectrum ") + wide).c_str(), t);
        }
        for (const char* size : {"4096", "8192", "16384", "32768"})
            for (const char* wide : {"0", "1"}) {
                // At 46.875 rows a second, a 200 us row takes 0.94 % of a core.
                const double t = Get(std::string("BM_AnalyseLive/Size:") + size + "/LargeSpectrum:" + wide);
                if (t > 0)
                    std::printf("Live row of %s points, LargeSpectrum %s: %.1f us, %.2f %% of one core at %.1f a second\n",
                                size, wide, t * 1e6, 100.0 * t * LiveRowsPerSecond, LiveRowsPerSecond);
            }
    }

private:
    // A time of 100 us is 0.0586 % of the 170.7 ms period.
    static void PrintPerBlock(const char* what, double seconds) {
        std::printf("%s: %.1f us, %.4f %% of the %.1f ms block period\n", what, seconds * 1e6,
                    100.0 * seconds / BlockPeriodSeconds, BlockPeriodSeconds * 1e3);
    }
    // Zero stands for a benchmark that was filtered out or skipped; callers test for it before
    // printing a share.
    double Get(const std::string& name) const {
        const auto it = Seconds.find(name);
        return it == Seconds.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> Seconds;
};

}  // namespace

int main(int argc, char** argv) {
    // Initialize removes the flags it knows from argv, so the check below sees only the leftovers.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
