// The two threads of the running program meet in SpectrumLine and ScopeSamples.
// One thread here feeds blocks through AnalyseBlock and AnalyseLive, a history
// row and a live row in turn, as the capture thread does;
// the test's own thread plays the main thread: it rebuilds on GeometryDirty,
// clears the arrays and switches the display mode and the wide spectrum. Every
// line the main side reads must be the whole result of one block, or zeros;
// and every level meter reading it takes one that was published whole.

#include "analysis/BlockAnalysis.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int BlockKinds = 5;

struct Expectations {
    std::vector<std::vector<int16_t>> blocks;
    std::vector<std::vector<float>> lines;  // every block's line, for both widths
};

std::vector<int16_t> MakeBlock(int id) {
    std::mt19937 rng(unsigned(1000 + id));
    std::uniform_int_distribution<int> dist(-20000, 20000);
    std::vector<int16_t> s(8192);
    for (auto& v : s) v = int16_t(dist(rng));
    return s;
}

// What each block leaves in SpectrumLine, computed alone on one thread.
Expectations Precompute() {
    Expectations e;
    CBlockAnalysis analysis(App.Analysis);
    App.WorkMode = 1;
    for (int id = 0; id < BlockKinds; ++id) {
        e.blocks.push_back(MakeBlock(id));
        for (int32_t wide : {0, 1}) {
            App.LargeSpectrum = wide;
            analysis.AnalyseBlock(e.blocks.back().data(), 8192);
            e.lines.push_back(AppOutput().SpectrumLine);
        }
    }
    AppOutput().GeometryDirty = 0;
    return e;
}

template <typename T>
bool AllZero(const std::vector<T>& v) {
    return std::all_of(v.begin(), v.end(), [](T x) { return x == T{}; });
}

template <typename T>
bool SameAs(const std::vector<T>& v, const std::vector<T>& want) {
    return v.size() == want.size() && std::memcmp(v.data(), want.data(), v.size() * sizeof(T)) == 0;
}

struct Reader {
    explicit Reader(const Expectations& e) : expected(e) {}

    const Expectations& expected;
    long reads = 0, spectraSeen = 0, livesSeen = 0, scopesSeen = 0, clears = 0, mixed = 0;
    std::string firstMix;

    // Called while an CAnalysisRead holds the output still.
    void Check(const CAnalysisRead& output) {
        ++reads;
        const auto& line = output.Spectrum();
        if (!AllZero(line)) {
            const bool whole = std::any_of(expected.lines.begin(), expected.lines.end(),
                                           [&](const std::vector<float>& want) { return SameAs(line, want); });
            if (whole) ++spectraSeen; else Mix("spectrum line");
        }
        const auto& live = output.Live();
        if (!AllZero(live)) {
            const bool whole = std::any_of(expected.lines.begin(), expected.lines.end(),
                                           [&](const std::vector<float>& want) { return SameAs(live, want); });
            if (whole) ++livesSeen; else Mix("live line");
        }
        std::vector<int32_t> scope(output.Scope().begin(), output.Scope().end());
        if (!AllZero(scope)) {
            const bool whole = std::any_of(expected.blocks.begin(), expected.blocks.end(), [&](const auto& block) {
                return std::equal(block.begin(), block.end(), scope.begin(), scope.end());
            });
            if (whole) ++scopesSeen; else Mix("scope samples");
        }
    }
    void Mix(const char* what) {
        if (mixed++ == 0) firstMix = std::string(what) + " at read " + std::to_string(reads);
    }
    bool Enough() const { return reads >= 200 && spectraSeen >= 20 && livesSeen >= 20 && scopesSeen >= 20 && clears >= 10; }
};

class Handover : public testing::Test {
protected:
    void SetUp() override {
        AppOutput().SpectrumLine.assign(8192, 0.0f);
        AppOutput().LiveLine.assign(8192, 0.0f);
        AppOutput().ScopeSamples.assign(8192, 0);
    }
    void TearDown() override {
        AppOutput().SpectrumLine = {};
        AppOutput().LiveLine = {};
        AppOutput().LiveDirty = 0;
        AppOutput().ScopeSamples = {};
        App.WorkMode = 1;
        App.LargeSpectrum = 1;
        AppOutput().GeometryBusy = 0;
        AppOutput().GeometryDirty = 0;
    }
};

}  // namespace

TEST_F(Handover, EveryLineReadIsOneWholeBlock) {
    const Expectations expected = Precompute();
    ClearAnalysis();

    std::atomic<bool> stop{false};
    std::atomic<long> sent{0};
    // The capture thread's own analysis, as its sample stream holds one.
    CBlockAnalysis analysis(App.Analysis);
    std::thread capture([&] {
        for (int b = 0; !stop.load(std::memory_order_relaxed); ++b) {
            const int16_t* block = expected.blocks[size_t(b % BlockKinds)].data();
            if (b % 2 == 0)
                analysis.AnalyseBlock(block, 8192);
            else
                analysis.AnalyseLive(block, 8192);
            sent.fetch_add(1, std::memory_order_relaxed);
        }
    });

    // Runs for at least the minimum time and until both paths have been seen
    // often enough; the deadline only ends a run that makes no progress.
    Reader reader(expected);
    const auto start = Clock::now();
    const auto minimum = start + std::chrono::seconds(2);
    const auto deadline = start + std::chrono::seconds(120);
    long builds = 0;
    for (long pass = 0;; ++pass) {
        const auto now = Clock::now();
        if ((now >= minimum && reader.Enough()) || now >= deadline) break;
        const bool dirty = App.Analysis.TakeGeometryDirty();
        if (dirty || pass % 4096 == 0) {
            reader.Check(CAnalysisRead(App.Analysis));
            if (dirty) ++builds;
        }
        if (dirty && builds % 7 == 0) {
            // The mode-change step: install the other mode, then clear.
            App.WorkMode = App.WorkMode.load() == 1 ? 2 : 1;
            ClearAnalysis();
            ++reader.clears;
        }
        if (dirty && builds % 11 == 0) App.LargeSpectrum = 1 - App.LargeSpectrum.load();
        std::this_thread::yield();
    }
    stop = true;
    capture.join();

    // Calls include the live rows that found GeometryBusy set and were skipped.
    std::printf("calls %ld, rebuilds %ld, reads %ld (spectra %ld, scopes %ld), clears %ld, %.1f s\n", sent.load(),
                builds, reader.reads, reader.spectraSeen, reader.scopesSeen, reader.clears,
                std::chrono::duration<double>(Clock::now() - start).count());
    EXPECT_EQ(reader.mixed, 0) << "first mixed read: " << reader.firstMix;
    EXPECT_TRUE(reader.Enough()) << "too little progress before the deadline";
}

// The level meter's readings cross the same way: every reading the main side
// takes, the bar's and the level line's, is one the capture side published,
// never parts of two.
TEST_F(Handover, EveryMeterReadingTakenIsOnePublished) {
    // Readings whose parts agree: a sine of that peak, clipped at the rails.
    const auto reading = [](int32_t peak) {
        return MeterReading{double(peak) * double(peak) / 2.0, peak, peak >= 32767};
    };
    const auto whole = [&](const MeterReading& r) { return r == reading(r.Peak); };
    std::atomic<bool> stop{false};
    std::thread capture([&] {
        for (int32_t i = 0; !stop.load(std::memory_order_relaxed); ++i)
            App.Analysis.PublishMeter(reading(32000 + i % 769), i % 8 == 7);
    });
    long taken = 0, rows = 0, mixed = 0;
    const auto start = Clock::now();
    const auto minimum = start + std::chrono::seconds(1);
    const auto deadline = start + std::chrono::seconds(60);
    while (!((Clock::now() >= minimum && taken >= 1000 && rows >= 1000) || Clock::now() >= deadline)) {
        MeterReading now;
        if (App.Analysis.TakeMeter(now)) {
            ++taken;
            if (!whole(now)) ++mixed;
        }
        const MeterReading atRow = CAnalysisRead(App.Analysis).MeterAtRow();
        if (atRow.Peak != 0) {
            ++rows;
            if (!whole(atRow)) ++mixed;
        }
        std::this_thread::yield();
    }
    stop = true;
    capture.join();
    std::printf("meter readings taken %ld, row readings read %ld\n", taken, rows);
    EXPECT_EQ(mixed, 0);
    EXPECT_GE(taken, 1000) << "too little progress before the deadline";
    EXPECT_GE(rows, 1000) << "too little progress before the deadline";
}
