// The peak trace under a burst: peak hold keeps each vertex's peak for a second
// and then lets it fall at its rate down to the curve, on either level scale;
// max hold keeps it until the trace starts again; a new basis starts it again
// empty.

#include "render/rows/PeakTrace.h"

#include "analysis/spectrum/SpectrumSteps.h"
#include "render/core/LevelScale.h"
#include "render/setup/DisplaySetup.h"
#include "state/AppState.h"
#include "state/values/DisplayModes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t Vertices = 8;
constexpr int32_t BurstVertex = 3;
constexpr float Fall = 25400.0f;   // levels a second
constexpr double Buffer = 1024.0 / 48000.0;

TraceBasis Basis(int32_t kind) {
    TraceBasis basis;
    basis.Kind = kind;
    basis.Vertices = Vertices;
    basis.ClientWidth = 36;
    basis.ClientHeight = 300;
    basis.TransformLength = 8192;
    return basis;
}

// A 300 ms burst of 100000 at one vertex over a steady 2000 everywhere, then
// the steady level alone, a row every short buffer, up to `until` seconds.
void PlayBurst(CPeakTrace& trace, const TraceBasis& basis, double until) {
    std::vector<int32_t> row(Vertices, 2000);
    for (double t = 0.0; t <= until; t += Buffer) {
        row[BurstVertex] = t < 0.3 ? 100000 : 2000;
        trace.Take(basis, row.data(), 1.0e6f, t, Fall);
    }
}

TEST(PeakTrace, ABurstIsHeldThenFallsUnderPeakHoldAndStaysUnderMaxHold) {
    struct Case {
        int32_t kind;
        double at;          // seconds after the burst began
        int32_t expected;   // the burst vertex's level
    };
    // The burst's last row is taken at 0.299 s.
    const double last = 14 * Buffer;
    const Case cases[] = {
        {PeakHold, 0.5, 100000},
        {PeakHold, last + 0.99, 100000},
        {PeakHold, last + 1.5, static_cast<int32_t>(100000 - Fall * 0.5)},
        {PeakHold, last + 3.0, static_cast<int32_t>(100000 - Fall * 2.0)},
        {PeakHold, 10.0, 2000},   // down on the curve, no lower
        {MaxHold, last + 1.5, 100000},
        {MaxHold, 10.0, 100000},
    };
    for (const Case& c : cases) {
        CPeakTrace trace;
        const TraceBasis basis = Basis(c.kind);
        PlayBurst(trace, basis, c.at);
        const int32_t* levels = trace.LevelsAt(basis, c.at, Fall);
        ASSERT_NE(levels, nullptr);
        // The fall moves in steps of TraceFallStep on the clock.
        EXPECT_NEAR(levels[BurstVertex], c.expected, Fall * TraceFallStep + 2) << "kind " << c.kind << " at " << c.at;
        EXPECT_EQ(levels[BurstVertex + 1], 2000) << "a vertex the burst missed";
    }
}

TEST(PeakTrace, AnotherBasisOrNoTraceStartsItAgainEmpty) {
    const TraceBasis basis = Basis(MaxHold);
    TraceBasis resized = basis;
    resized.ClientHeight = 301;
    TraceBasis reset = basis;
    reset.Resets = 1;
    TraceBasis peakHold = basis;
    peakHold.Kind = PeakHold;
    TraceBasis wide = basis;
    wide.TransformLength = 4096;
    TraceBasis dbfs = basis;
    dbfs.LevelScale = DbfsLevels;
    TraceBasis floor = basis;
    floor.FloorDepth = 80;
    TraceBasis faster = basis;
    faster.RowStep = 1024;
    for (const TraceBasis& other : {resized, reset, peakHold, wide, dbfs, floor, faster}) {
        CPeakTrace trace;
        PlayBurst(trace, basis, 0.5);
        EXPECT_EQ(trace.LevelsAt(other, 0.6, Fall), nullptr);
        const std::vector<int32_t> quiet(Vertices, 500);
        trace.Take(other, quiet.data(), 1.0e6f, 0.6, Fall);
        ASSERT_NE(trace.LevelsAt(other, 0.6, Fall), nullptr);
        EXPECT_EQ(trace.LevelsAt(other, 0.6, Fall)[BurstVertex], 500) << "nothing of the burst is left";
    }
    CPeakTrace none;
    const std::vector<int32_t> row(Vertices, 500);
    none.Take(Basis(PeakTraceNone), row.data(), 1.0e6f, 0.0, Fall);
    EXPECT_EQ(none.LevelsAt(Basis(PeakTraceNone), 0.0, Fall), nullptr);
}

// The frame loop sleeps until the trace moves on its own: at the first fall
// step after the hold, then a step at a time, every vertex at once, and not at
// all once it lies on the curve or under max hold.
TEST(PeakTrace, TheNextMoveIsTheFirstFallStepAfterTheHoldThenEachStep) {
    CPeakTrace trace;
    const TraceBasis basis = Basis(PeakHold);
    PlayBurst(trace, basis, 0.5);
    const double last = 14 * Buffer;
    const double firstStep = (std::floor((last + 1.0) / TraceFallStep) + 1) * TraceFallStep;
    EXPECT_NEAR(trace.SecondsToNextMove(basis, 0.5, Fall), firstStep - 0.5, 1e-9);
    EXPECT_NEAR(trace.SecondsToNextMove(basis, 2.01, Fall), 2.05 - 2.01, 1e-9);
    const int32_t before = trace.LevelsAt(basis, 2.049, Fall)[BurstVertex];
    EXPECT_EQ(trace.LevelsAt(basis, 2.001, Fall)[BurstVertex], before) << "no move between two steps";
    EXPECT_NEAR(trace.LevelsAt(basis, 2.051, Fall)[BurstVertex], before - Fall * TraceFallStep, 2);
    EXPECT_LT(trace.SecondsToNextMove(basis, 10.0, Fall), 0.0);

    CPeakTrace max;
    PlayBurst(max, Basis(MaxHold), 0.5);
    EXPECT_LT(max.SecondsToNextMove(Basis(MaxHold), 2.0, Fall), 0.0);
}

// A burst's peak read in dBFS as the readout reads it, on both scales: on the
// dBFS scale it falls 20 dB a second after its hold; on the automatic scale a
// tenth of the curve's full height a second, read against the full scale of
// the line it came from, whatever the gain of the quieter lines after it.
TEST(PeakTrace, ABurstReadsItsOwnLevelAndFallsAtEachScalesRate) {
    struct Case {
        int32_t scale;
        double at;
        float dbfs;   // at the burst vertex
    };
    const double last = 14 * Buffer;
    const float burstFull = 5.0e6f, quietFull = 2.0e5f;   // the gain differs from line to line
    const float autoPeak = 20.0f * std::log10(100000.0f / burstFull);
    const float autoFall = static_cast<float>(SpectrumCeiling / 10.0);
    const Case cases[] = {
        {DbfsLevels, 0.5, -20.0f},
        {DbfsLevels, last + 1.5, -30.0f},
        {DbfsLevels, last + 3.0, -60.0f},
        {AutomaticLevels, 0.5, autoPeak},
        {AutomaticLevels, last + 1.5, 20.0f * std::log10((100000.0f - autoFall * 0.5f) / burstFull)},
    };
    for (const Case& c : cases) {
        App.LevelScale = c.scale;
        App.LevelFloor = 120;
        const LevelScaleSetup scale{c.scale, 120};
        TraceBasis basis = Basis(PeakHold);
        basis.LevelScale = c.scale;
        basis.FloorDepth = 120;
        const float fall = TraceFallPerSecond();
        CPeakTrace trace;
        std::vector<int32_t> row(Vertices, 0);
        for (double t = 0.0; t <= c.at; t += Buffer) {
            const bool burst = t < 0.3;
            const float full = burst ? burstFull : quietFull;
            // -20 dBFS on the dBFS scale; a gained magnitude of 100000 on the automatic one.
            row[BurstVertex] = !burst ? 0 : c.scale == DbfsLevels ? KeptLevel(burstFull * 0.1f, burstFull, scale) : 100000;
            trace.Take(basis, row.data(), full, t, fall);
        }
        const int32_t* levels = trace.LevelsAt(basis, c.at, fall);
        ASSERT_NE(levels, nullptr);
        const float read = DbfsOfKeptLevel(levels[BurstVertex], trace.FullScales(basis)[BurstVertex], scale);
        // Within one fall step (20 dB a second, 50 ms) and a level's rounding.
        EXPECT_NEAR(read, c.dbfs, 1.1f) << "scale " << c.scale << " at " << c.at;
    }
    App.LevelScale = AutomaticLevels;
}

}  // namespace
