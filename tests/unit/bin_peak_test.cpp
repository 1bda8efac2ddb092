// The peak trace bin by bin: a burst read in dBFS against the full scale of
// the line it came from, held for a second and falling 20 dB a second under
// peak hold whenever it is read and however the rows are spaced, kept under
// max hold, never below the level taken last; a new basis or another
// transform length starts it again.

#include "render/rows/BinPeak.h"

#include "state/values/DisplayModes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t Length = 16;   // nine bins
constexpr size_t BurstBin = 3;
constexpr double Buffer = 1024.0 / 48000.0;
// The burst's lines and the quiet ones carry different gains.
constexpr float BurstFull = 5.0e6f, QuietFull = 2.0e5f;

TraceBasis Basis(int32_t kind) {
    TraceBasis basis;
    basis.Kind = kind;
    basis.Vertices = 8;
    basis.TransformLength = Length;
    return basis;
}

float Magnitude(float dbfs, float full) { return full * std::pow(10.0f, dbfs / 20.0f); }

// A burst at -20 dBFS in one bin for 300 ms over -80 dBFS everywhere, then
// -80 dBFS alone, a row every `step` seconds up to `until`.
void PlayBurst(CBinPeak& peak, const TraceBasis& basis, double until, double step) {
    std::vector<float> line(Length / 2 + 1);
    for (double t = 0.0; t <= until; t += step) {
        const bool burst = t < 0.3;
        const float full = burst ? BurstFull : QuietFull;
        std::fill(line.begin(), line.end(), Magnitude(-80.0f, full));
        if (burst) line[BurstBin] = Magnitude(-20.0f, full);
        peak.Take(basis, line, Length, full, t);
    }
}

TEST(BinPeak, ABurstIsHeldThenFallsTwentyDbASecondUnderPeakHoldAndStaysUnderMaxHold) {
    struct Case {
        int32_t kind;
        double played;   // rows up to here
        double at;       // read here
        double step;     // seconds between rows
        float dbfs;      // at the burst's bin
    };
    const double last = 14 * Buffer;   // the burst's last row
    const double uneven = 0.07;        // its last row at 0.28 s
    const Case cases[] = {
        {PeakHold, 0.5, 0.5, Buffer, -20.0f},
        {PeakHold, last + 0.99, last + 0.99, Buffer, -20.0f},
        {PeakHold, last + 1.5, last + 1.5, Buffer, -30.0f},
        {PeakHold, last + 3.0, last + 3.0, Buffer, -60.0f},
        {PeakHold, 0.5, last + 1.5, Buffer, -30.0f},        // no row since the hold ended
        {PeakHold, 2.0, last + 2.5, Buffer, -50.0f},        // read between two rows
        {PeakHold, 0.28 + 1.5, 0.28 + 1.5, uneven, -30.0f}, // rows further apart
        {PeakHold, 10.0, 10.0, Buffer, -80.0f},             // down on the curve, no lower
        {MaxHold, last + 1.5, last + 1.5, Buffer, -20.0f},
        {MaxHold, 10.0, 10.0, Buffer, -20.0f},
    };
    for (const Case& c : cases) {
        CBinPeak peak;
        const TraceBasis basis = Basis(c.kind);
        PlayBurst(peak, basis, c.played, c.step);
        std::vector<float> dbfs;
        ASSERT_TRUE(peak.DbfsAt(basis, Length, c.at, dbfs));
        ASSERT_EQ(dbfs.size(), static_cast<size_t>(Length / 2 + 1));
        EXPECT_NEAR(dbfs[BurstBin], c.dbfs, 0.01f) << "kind " << c.kind << " played " << c.played << " at " << c.at;
        EXPECT_NEAR(dbfs[BurstBin + 1], -80.0f, 0.01f) << "a bin the burst missed";
    }
}

// A level sinking slower than the fall keeps the peak on the curve without
// holding it anew: once the level drops away, the peak goes on falling from
// where its own hold ended, as the drawn trace does.
TEST(BinPeak, ACurveSinkingSlowerThanTheFallDoesNotRenewTheHold) {
    CBinPeak peak;
    const TraceBasis basis = Basis(PeakHold);
    std::vector<float> line(Length / 2 + 1, Magnitude(-80.0f, QuietFull));
    const double step = 0.01;
    for (int32_t i = 0; i <= 250; ++i) {
        const double t = i * step;
        // -20 dBFS up to 0.3 s, sinking 5 dB a second to -30 at 2.3 s, then gone.
        const double dbfs = t <= 0.3 ? -20.0 : t <= 2.3 + 1e-9 ? -20.0 - 5.0 * (t - 0.3) : -80.0;
        line[BurstBin] = Magnitude(static_cast<float>(dbfs), QuietFull);
        peak.Take(basis, line, Length, QuietFull, t);
    }
    std::vector<float> dbfs;
    ASSERT_TRUE(peak.DbfsAt(basis, Length, 2.5, dbfs));
    // Held from 0.3 s to 1.3 s, then 20 dB a second: -44 dBFS at 2.5 s.
    EXPECT_NEAR(dbfs[BurstBin], -44.0f, 0.01f);
}

TEST(BinPeak, AnotherBasisOrTransformLengthOrNoTraceStartsItAgainEmpty) {
    const TraceBasis basis = Basis(MaxHold);
    TraceBasis reset = basis;
    reset.Resets = 1;
    TraceBasis peakHold = basis;
    peakHold.Kind = PeakHold;
    TraceBasis wide = basis;
    wide.TransformLength = Length / 2;
    for (const TraceBasis& other : {reset, peakHold, wide}) {
        CBinPeak peak;
        PlayBurst(peak, basis, 0.5, Buffer);
        std::vector<float> dbfs;
        EXPECT_FALSE(peak.DbfsAt(other, other.TransformLength, 0.6, dbfs));
        EXPECT_TRUE(dbfs.empty());
        const std::vector<float> quiet(Length / 2 + 1, Magnitude(-70.0f, QuietFull));
        peak.Take(other, quiet, other.TransformLength, QuietFull, 0.6);
        ASSERT_TRUE(peak.DbfsAt(other, other.TransformLength, 0.6, dbfs));
        EXPECT_NEAR(dbfs[BurstBin], -70.0f, 0.01f) << "nothing of the burst is left";
    }
    CBinPeak peak;
    PlayBurst(peak, basis, 0.5, Buffer);
    std::vector<float> dbfs;
    EXPECT_FALSE(peak.DbfsAt(basis, Length * 2, 0.6, dbfs)) << "bins of another transform";
    const std::vector<float> tooShort(Length / 2, Magnitude(0.0f, QuietFull));
    peak.Take(basis, tooShort, Length, QuietFull, 0.6);
    ASSERT_TRUE(peak.DbfsAt(basis, Length, 0.6, dbfs));
    EXPECT_NEAR(dbfs[BurstBin], -20.0f, 0.01f) << "a line too short for the bins is passed over";

    CBinPeak none;
    const std::vector<float> line(Length / 2 + 1, 1.0f);
    none.Take(Basis(PeakTraceNone), line, Length, 1.0f, 0.0);
    EXPECT_FALSE(none.DbfsAt(Basis(PeakTraceNone), Length, 0.0, dbfs));
}

}  // namespace
