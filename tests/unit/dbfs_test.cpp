// Levels in dBFS through the real window, transform, gain and level code: a
// tone of a known level must read that level whatever the gain normalisation
// did to the line, on the full window and on W's half-window.

#include "analysis/BlockAnalysis.h"
#include "analysis/spectrum/Dbfs.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

std::vector<int16_t> Tone(double hertz, double dbfs) {
    const double amplitude = 32767.0 * std::pow(10.0, dbfs / 20.0);
    std::vector<int16_t> s(8192);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(std::lround(amplitude * std::sin(2 * Pi * hertz * double(i) / 48000.0)));
    return s;
}

// The level of the sine the samples hold, by its projection on the tone: at
// -80 dBFS (an amplitude of 3.3) rounding to whole samples alone moves it by
// some tenths of a dB. A sine of amplitude 32768 is 0 dBFS.
double SineLevel(const std::vector<int16_t>& s, double hertz) {
    double a = 0.0, b = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double phase = 2 * Pi * hertz * double(i) / 48000.0;
        a += s[i] * std::sin(phase);
        b += s[i] * std::cos(phase);
    }
    const double amplitude = 2.0 * std::hypot(a, b) / double(s.size());
    return 20.0 * std::log10(amplitude / 32768.0);
}

class DbfsTest : public testing::Test {
protected:
    void SetUp() override {
        AppOutput().SpectrumLine.assign(size_t(App.FftSize), 0.0f);
        AppOutput().LiveLine.assign(size_t(App.FftSize), 0.0f);
        App.WorkMode = 1;
    }
    void TearDown() override {
        AppOutput().SpectrumLine = {};
        AppOutput().LiveLine = {};
        App.LargeSpectrum = 1;
        AppOutput().GeometryDirty = 0;
        AppOutput().LiveDirty = 0;
    }

    // The loudest level near bin `bin` of the published line: the tone's own
    // bin, or either neighbour for a tone between two.
    static double LevelNear(int32_t bin) {
        const AnalysisOutputFields out = AppOutput();
        float level = -std::numeric_limits<float>::infinity();
        for (int32_t k = bin - 1; k <= bin + 1; ++k)
            level = std::max(level, DbfsOf(out.SpectrumLine[size_t(k)], out.SpectrumFullScale));
        return level;
    }

    CBlockAnalysis Analysis{App.Analysis};
};

struct ToneCase {
    double dbfs;
    int32_t wide;        // W: the half-window's 4096-point transform
    double bin;          // where the tone lies, in bins of that transform
    double below;        // how far under its level it may read: the scalloping
};

}  // namespace

TEST_F(DbfsTest, ATonesLevelReadsTheSameThroughEveryGainAndWindow) {
    std::vector<ToneCase> cases;
    for (const double dbfs : {0.0, -6.0, -40.0, -80.0})
        for (const int32_t wide : {0, 1})
            for (const double bin : {170.0, 683.0, 170.5, 683.5}) {
                const bool centre = bin == std::floor(bin);
                // Half-way between bins the window's scalloping: 1.752 dB for the
                // whole Hamming window, about 2.31 dB for W's half-window.
                cases.push_back({dbfs, wide, bin, centre ? 0.1 : (wide ? 2.32 : 1.76)});
            }
    for (const ToneCase& c : cases) {
        SetUp();
        App.LargeSpectrum = c.wide;
        const int32_t n = c.wide ? 4096 : 8192;
        const double hertz = c.bin * 48000.0 / n;
        const std::vector<int16_t> tone = Tone(hertz, c.dbfs);
        Analysis.AnalyseBlock(tone.data(), 8192);
        const double level = LevelNear(int32_t(std::lround(std::floor(c.bin))));
        const double want = SineLevel(tone, hertz);
        std::printf("%6.1f dBFS  %s  bin %6.1f (%8.2f Hz): %9.4f dBFS, off by %+.4f dB\n", c.dbfs,
                    c.wide ? "W on " : "W off", c.bin, hertz, level, level - want);
        EXPECT_LE(level, want + 0.1) << c.dbfs << " dBFS at bin " << c.bin << (c.wide ? ", W on" : ", W off");
        EXPECT_GE(level, want - c.below) << c.dbfs << " dBFS at bin " << c.bin << (c.wide ? ", W on" : ", W off");
    }
}

TEST_F(DbfsTest, TheLiveRowCarriesTheSameFullScaleAsAHistoryRow) {
    App.LargeSpectrum = 0;
    const std::vector<int16_t> tone = Tone(1000.0, -6.0);
    Analysis.AnalyseBlock(tone.data(), 8192);
    ASSERT_TRUE(Analysis.AnalyseLive(tone.data(), 8192));
    const AnalysisOutputFields out = AppOutput();
    EXPECT_GT(out.SpectrumFullScale, 0.0f);
    EXPECT_EQ(out.LiveFullScale, out.SpectrumFullScale);
}

TEST(DbfsOf, SilenceAndAnEmptyBlockReadMinusInfinity) {
    const float minusInfinity = -std::numeric_limits<float>::infinity();
    EXPECT_EQ(DbfsOf(0.0f, 1000.0f), minusInfinity);
    EXPECT_EQ(DbfsOf(5.0f, 0.0f), minusInfinity);
    EXPECT_FLOAT_EQ(DbfsOf(100.0f, 1000.0f), -20.0f);
}

TEST(WindowSum, AShortBlocksWindowCountsOnlyTheSamplesReceived) {
    WindowTable table;
    // A window over 1000 samples inside an 8192-point transform: the zeros
    // after it weigh nothing. Hamming's mean weight over a whole period is 0.54.
    EXPECT_NEAR(WindowSum(table, 1000, 8192), 540.0, 1e-9);
    // W's half-window: the rising half of an 8192-sample window.
    double half = 0.0;
    for (int32_t i = 0; i < 4096; ++i) half += HammingWeight(i, 8192);
    EXPECT_NEAR(WindowSum(table, 8192, 4096), half, 1e-9);
    EXPECT_EQ(WindowSum(table, 0, 8192), 0.0);
}
