// The main thread's work per audio block: scroll plus every vertex written to the
// row buffers (the tests' row store in plain memory standing in for them), at three
// client sizes in each mode, for the straightforward rebuild and for the picture
// cache's step, set against a memcpy of as many bytes as the straightforward
// rebuild writes. A summary compares each with a 16.7 ms frame. The picture cache's
// step runs on both frequency axes: on the log one each strip's levels are mapped
// from the row's bins through the width's table.

#include "render/core/device/DeviceSizes.h"
#include "render/core/RowGeometry.h"
#include "render/rows/RowRing.h"
#include "render/rows/VertexBins.h"
#include "state/AppState.h"
#include "state/HelpTexts.h"
#include "tests/support/RowsStraight.h"
#include "tests/unit/geometry_memory_store.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

// The sizes come with the state record, which needs a help line to name.
const char* const ProgramHelpText = AnalyserHelpText;

namespace {

constexpr int32_t FftSize = 8192;
constexpr double FrameMs = 16.7;

struct ClientSize {
    const char* name;
    int32_t width, height;
};
const ClientSize Sizes[] = {{"800x600", 800, 600}, {"1920x1080", 1920, 1080}, {"3840x2160", 3840, 2160}};
const char* const ModeNames[] = {"spectrogram", "waterfall", "scope"};

RowSetup SetupFor(const ClientSize& size, int32_t mode) {
    RowSetup setup;
    setup.WorkMode = mode;
    setup.ColorMode = 1;
    setup.RowCount = RowCountFor(size.height);
    setup.Vertices = VerticesPerRowFor(size.width, FftSize);
    setup.FftSize = FftSize;
    setup.Bins = BinsKeptFor(setup.Vertices, FftSize);
    setup.ClientRect = {0, 0, size.width, size.height};
    return setup;
}

// A few blocks of plausible analysis output, taken in turn.
struct Blocks {
    static constexpr int Count = 8;
    std::vector<std::vector<float>> Spectra;
    std::vector<std::vector<int32_t>> Scopes;
    Blocks() {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> noise(0.0f, 3000.0f);
        for (int b = 0; b < Count; ++b) {
            std::vector<float> spectrum(FftSize);
            std::vector<int32_t> scope(FftSize);
            for (int32_t i = 0; i < FftSize; ++i) {
                const float peak = 250000.0f / (1.0f + std::fabs(static_cast<float>(i - 170 - 10 * b)));
                spectrum[i] = peak + noise(random);
                scope[i] = static_cast<int32_t>(12000.0 * std::sin(0.13 * i + b));
            }
            Spectra.push_back(std::move(spectrum));
            Scopes.push_back(std::move(scope));
        }
    }
};
const Blocks& TheBlocks() {
    static const Blocks blocks;
    return blocks;
}

void Straight(benchmark::State& state, ClientSize size, int32_t mode) {
    const RowSetup setup = SetupFor(size, mode);
    MemoryRowStore store(setup.RowCount, setup.Vertices);
    std::vector<int32_t> history(static_cast<size_t>(setup.RowCount) * FftSize, 0);
    const Blocks& blocks = TheBlocks();
    int b = 0;
    for (auto _ : state) {
        BuildRowsStraight(setup, blocks.Spectra[b].data(), blocks.Scopes[b].data(), history, store);
        b = (b + 1) % Blocks::Count;
        benchmark::ClobberMemory();
    }
}

// What a block costs the main thread with the picture cache: the new line pushed
// onto the ring over History, and the vertices of the strips a one-row step draws
// (the row that drops off, the waterfall's previous newest row and the new one,
// two copies each, as where a row crosses an edge of the cache) written into plain
// memory, as into the row stream; the oscilloscope's two strips as before.
void Ring(benchmark::State& state, ClientSize size, int32_t mode, int32_t scale) {
    RowSetup setup = SetupFor(size, mode);
    setup.FrequencyScale = scale;
    std::vector<int32_t> history(static_cast<size_t>(setup.RowCount) * FftSize, 0);
    std::vector<LineVertex> strip(static_cast<size_t>(setup.Vertices));
    MemoryRowStore scopeRows(2, setup.Vertices);
    RowRing ring;
    const Blocks& blocks = TheBlocks();
    const RowMode rowMode = RowModeOf(mode);
    const int32_t strips = rowMode == RowMode::Waterfall ? 3 : 2;
    int b = 0;
    for (auto _ : state) {
        if (rowMode == RowMode::Scope) {
            BuildScopeRows(setup, blocks.Scopes[b].data(), scopeRows, 0, 1);
        } else {
            PushRow(ring, setup, blocks.Spectra[b].data(), history);
            for (int32_t k = 0; k < strips; ++k)
                for (int32_t copy = 0; copy < 2; ++copy) {
                    const int32_t row = k == 0 ? setup.RowCount - 1 : k - 1;
                    WriteSpectrumRow(strip.data(), ShownLevels(ring, setup, history, row), setup.Vertices, 0,
                                     rowMode, 1);
                    for (LineVertex& v : strip) v.x += static_cast<float>(copy * size.width);
                    benchmark::DoNotOptimize(strip.data());
                }
        }
        b = (b + 1) % Blocks::Count;
        benchmark::ClobberMemory();
    }
}

// The bytes the straightforward rebuild moves in the spectrum modes: every vertex
// and the scrolled history entries.
void Memcpy(benchmark::State& state, ClientSize size) {
    const RowSetup setup = SetupFor(size, 0);
    const size_t bytes = static_cast<size_t>(setup.RowCount) * setup.Vertices * sizeof(LineVertex) +
                         static_cast<size_t>(setup.RowCount - 1) * setup.Vertices * sizeof(int32_t);
    std::vector<char> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

std::string Name(const char* kind, const ClientSize& size, int32_t mode) {
    return std::string(kind) + "/" + size.name + (mode >= 0 ? std::string("/") + ModeNames[mode] : "");
}

// Keeps every run's time per iteration in milliseconds for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}

    std::map<std::string, double> Ms;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            Ms[run.benchmark_name()] =
                run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nPer audio block (%.1f ms frame):\n", FrameMs);
        std::printf("%-10s %-12s %12s %8s %12s %8s %8s %12s %12s\n", "size", "mode", "straight ms", "frames",
                    "ring ms", "frames", "ring %", "ring log ms", "memcpy ms");
        for (const ClientSize& size : Sizes) {
            const double copy = Find(Name("memcpy", size, -1));
            for (int32_t mode = 0; mode < 3; ++mode) {
                const double straight = Find(Name("straight", size, mode));
                const double ring = Find(Name("ring", size, mode));
                const double log = Find(Name("ring-log", size, mode));
                if (straight < 0 || ring < 0) continue;
                std::printf("%-10s %-12s %12.3f %8.3f %12.4f %8.4f %7.2f%% %12.4f %12.3f\n", size.name,
                            ModeNames[mode], straight, straight / FrameMs, ring, ring / FrameMs,
                            100.0 * ring / straight, log, copy);
            }
        }
        double worst4k = 0, worstShare = 0;
        for (int32_t mode = 0; mode < 3; ++mode) {
            worst4k = std::max(worst4k, Find(Name("ring", Sizes[2], mode)));
            const double straight = Find(Name("straight", Sizes[1], mode));
            if (mode < 2 && straight > 0)
                worstShare = std::max(worstShare, Find(Name("ring", Sizes[1], mode)) / straight);
        }
        std::printf("ring, slowest mode at 3840x2160: %.4f ms per block (goal: at most 1 ms)\n", worst4k);
        std::printf("ring / straight, spectrum modes at 1920x1080: at most %.2f%% (goal: at most 5%%)\n",
                    100.0 * worstShare);
    }

private:
    double Find(const std::string& name) const {
        const auto found = Ms.find(name);
        return found == Ms.end() ? -1.0 : found->second;
    }
};

}  // namespace

int main(int argc, char** argv) {
    for (const ClientSize& size : Sizes) {
        for (int32_t mode = 0; mode < 3; ++mode) {
            benchmark::RegisterBenchmark(Name("straight", size, mode).c_str(), Straight, size, mode)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(Name("ring", size, mode).c_str(), Ring, size, mode, LinearScale)
                ->Unit(benchmark::kMicrosecond);
            if (mode != OscilloscopeMode)
                benchmark::RegisterBenchmark(Name("ring-log", size, mode).c_str(), Ring, size, mode, LogScale)
                    ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark(Name("memcpy", size, -1).c_str(), Memcpy, size)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
