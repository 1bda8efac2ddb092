// The strongest peak, its frequency and its level, through the real window,
// transform and gain, and the note names it is read with.

#include "analysis/BlockAnalysis.h"
#include "analysis/spectrum/PeakFrequency.h"
#include "render/overlay/lines/NoteNames.h"
#include "state/AppState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

std::vector<int16_t> Tones(const std::vector<std::pair<double, double>>& parts, double phase = 0.3) {
    std::vector<int16_t> s(8192);
    for (size_t i = 0; i < s.size(); ++i) {
        double v = 0.0;
        for (const auto& [hertz, amplitude] : parts) v += amplitude * std::sin(2 * Pi * hertz * double(i) / 48000.0 + phase);
        s[i] = int16_t(std::lround(v));
    }
    return s;
}

BlockPeak BlockPeakOf(const std::vector<int16_t>& samples, int32_t mode, int32_t wide) {
    App.WorkMode = mode;
    App.LargeSpectrum = wide;
    CBlockAnalysis analysis(App.Analysis);
    analysis.AnalyseBlock(samples.data(), int32_t(samples.size()));
    const CAnalysisRead output(App.Analysis);
    return output.Peak();
}

float PeakOf(const std::vector<int16_t>& samples, int32_t mode, int32_t wide) {
    return BlockPeakOf(samples, mode, wide).Hertz;
}

double Amplitude(double dbfs) { return std::min(32767.0, 32768.0 * std::pow(10.0, dbfs / 20.0)); }

class PeakTest : public ::testing::Test {
protected:
    void SetUp() override { App.Analysis.Size(); }
    void TearDown() override {
        App.WorkMode = WaterfallMode;
        App.LargeSpectrum = 1;
    }
};

TEST(NoteNames, NearestNoteAndCents) {
    struct Case {
        double Hertz;
        const char* Name;
        int32_t Cents;
    };
    const Case cases[] = {
        {440.0, "A4", 0},       {261.63, "C4", 0},     {1000.0, "B5", 21},  {27.5, "A0", 0},
        {4186.0, "C8", 0},      {554.37, "C#5", 0},    {16.352, "C0", 0},   {15000.0, "A#9", 10},
        // A quarter tone from A4 is 452.893 Hz above it and 427.474 Hz below it:
    // either side goes to the nearer note.
        {452.7, "A4", 49},      {453.1, "A#4", -49},   {427.3, "G#4", 49},  {427.7, "A4", -49},
        {19.0, "D#0", -40},
    };
    for (const Case& c : cases) {
        const NoteReading note = NearestNote(c.Hertz);
        EXPECT_TRUE(note.Known) << c.Hertz;
        EXPECT_EQ(note.Name, c.Name) << c.Hertz;
        EXPECT_EQ(note.Cents, c.Cents) << c.Hertz;
    }
    EXPECT_EQ(NoteText(1000.0), "B5 +21 cents");
    EXPECT_EQ(NoteText(440.0), "A4 +0 cents");
    EXPECT_EQ(NoteText(1040.0), "C6 -11 cents");
    for (double none : {0.0, -5.0, 15.0, std::nan("")}) {
        EXPECT_FALSE(NearestNote(none).Known) << none;
        EXPECT_EQ(NoteText(none), "") << none;
    }
}

// 400 tones from 100 Hz to 15 kHz, both widths: every peak within 0.25 Hz; the
// worst error of each octave is printed.
TEST_F(PeakTest, PureTonesWithinAQuarterHertzAtBothWidths) {
    for (int32_t wide : {0, 1}) {
        std::map<int, double> worst;
        for (int t = 0; t < 400; ++t) {
            const double hertz = 100.0 * std::pow(150.0, t / 399.0);
            const float peak = PeakOf(Tones({{hertz, 12000.0}}, 0.1 * t), WaterfallMode, wide);
            const double error = std::abs(peak - hertz);
            EXPECT_LE(error, 0.25) << hertz << " Hz, wide " << wide;
            double& w = worst[int(std::floor(std::log2(hertz / 100.0)))];
            w = std::max(w, error);
        }
        for (const auto& [octave, error] : worst)
            std::printf("wide %d: %6.0f to %6.0f Hz: worst error %.3f Hz\n", wide, 100.0 * std::exp2(octave),
                        std::min(15000.0, 100.0 * std::exp2(octave + 1)), error);
    }
}

// 400 tones from 100 Hz to 15 kHz, on bins and between them, at full scale,
// -6, -20 and -30 dBFS in turn, both widths: every peak's level within 0.2 dB
// of the tone's; the worst error of each octave is printed.
TEST_F(PeakTest, PureTonesLevelsWithinAFifthOfADecibelAtBothWidths) {
    const double levels[] = {0.0, -6.0, -20.0, -30.0};
    for (int32_t wide : {0, 1}) {
        std::map<int, double> worst;
        for (int t = 0; t < 400; ++t) {
            const double hertz = 100.0 * std::pow(150.0, t / 399.0);
            const double amplitude = Amplitude(levels[t % 4]);
            const double dbfs = 20.0 * std::log10(amplitude / 32768.0);
            const BlockPeak peak = BlockPeakOf(Tones({{hertz, amplitude}}, 0.1 * t), WaterfallMode, wide);
            ASSERT_NE(peak.Hertz, NoPeak) << hertz << " Hz";
            const double error = std::abs(peak.Dbfs - dbfs);
            EXPECT_LE(error, 0.2) << hertz << " Hz at " << dbfs << " dBFS, wide " << wide;
            double& w = worst[int(std::floor(std::log2(hertz / 100.0)))];
            w = std::max(w, error);
        }
        for (const auto& [octave, error] : worst)
            std::printf("wide %d: %6.0f to %6.0f Hz: worst level error %.3f dB\n", wide, 100.0 * std::exp2(octave),
                        std::min(15000.0, 100.0 * std::exp2(octave + 1)), error);
    }
}

// Bin centres and half-way between bins, where the window loses most: the
// level is made good there, not read off the largest bin.
TEST_F(PeakTest, LevelsOnAndBetweenBins) {
    const double bin = 48000.0 / 8192.0;
    for (double offset : {0.0, 0.25, 0.5}) {
        const BlockPeak peak = BlockPeakOf(Tones({{(171.0 + offset) * bin, Amplitude(-6.0)}}), WaterfallMode, 0);
        EXPECT_NEAR(peak.Dbfs, -6.0, 0.1) << offset << " bins from the centre";
    }
    EXPECT_DOUBLE_EQ(HammingResponse(0.0), 1.0);
    EXPECT_NEAR(20.0 * std::log10(HammingResponse(0.5)), -1.75, 0.01);
    EXPECT_NEAR(HammingResponse(-0.3), HammingResponse(0.3), 1e-12);
}

TEST_F(PeakTest, A440ReadsA4InEveryMode) {
    // 8000 of 32768: -12.25 dBFS.
    const double dbfs = 20.0 * std::log10(8000.0 / 32768.0);
    for (int32_t mode : {SpectrogramMode, WaterfallMode, OscilloscopeMode})
        for (int32_t wide : {0, 1}) {
            const BlockPeak peak = BlockPeakOf(Tones({{440.0, 8000.0}}), mode, wide);
            const NoteReading note = NearestNote(peak.Hertz);
            EXPECT_EQ(note.Name, "A4") << "mode " << mode << " wide " << wide;
            EXPECT_LE(std::abs(note.Cents), 1) << "mode " << mode << " wide " << wide;
            EXPECT_NEAR(peak.Dbfs, dbfs, 0.2) << "mode " << mode << " wide " << wide;
        }
}

TEST_F(PeakTest, TheLouderOfTwoTonesIsNamed) {
    // 6 dB apart, either way round and on either side.
    EXPECT_NEAR(PeakOf(Tones({{700.0, 4000.0}, {1900.0, 8000.0}}), WaterfallMode, 1), 1900.0, 0.25);
    EXPECT_NEAR(PeakOf(Tones({{700.0, 8000.0}, {1900.0, 4000.0}}), WaterfallMode, 1), 700.0, 0.25);
    EXPECT_NEAR(PeakOf(Tones({{3000.0, 4000.0}, {250.0, 8000.0}}), SpectrogramMode, 0), 250.0, 0.25);
}

TEST_F(PeakTest, QuietBlocksAndLowHumNameNoPeak) {
    // A sample peak of 500 is quiet; 501 is not.
    EXPECT_EQ(PeakOf(Tones({{1000.0, 500.0}}, Pi / 2), WaterfallMode, 0), NoPeak);
    EXPECT_NEAR(PeakOf(Tones({{1000.0, 501.0}}, Pi / 2), WaterfallMode, 0), 1000.0, 0.25);
    EXPECT_EQ(PeakOf(std::vector<int16_t>(8192, 0), WaterfallMode, 1), NoPeak);
    // Below 20 Hz nothing counts: a strong 10 Hz hum under a weak 300 Hz tone.
    EXPECT_NEAR(PeakOf(Tones({{10.0, 12000.0}, {300.0, 1500.0}}), WaterfallMode, 0), 300.0, 0.25);
    // A clear forgets the peak.
    PeakOf(Tones({{1000.0, 8000.0}}), WaterfallMode, 0);
    ClearAnalysis();
    const CAnalysisRead output(App.Analysis);
    EXPECT_EQ(output.Peak().Hertz, NoPeak);
}

}  // namespace
