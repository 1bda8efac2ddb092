// The averaged curve: an exponential power average with a time constant of one
// second, the same however the sound is cut into lines, started again by a
// clear, and the one thing both the live rows and the history rows show.

#include "analysis/SampleStream.h"
#include "analysis/spectrum/Dbfs.h"
#include "analysis/spectrum/SpectrumAverage.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int32_t Rate = 48000;

// Power 0 until the step, 1 from it on, folded at the given cuts of a second.
double PowerAfterOneSecond(const std::vector<int32_t>& cuts) {
    SpectrumAverage average;
    std::vector<float> line(4, 0.0f);
    average.Fold(line.data(), 4, 0, Rate);
    for (int32_t elapsed : cuts) {
        std::fill(line.begin(), line.end(), 1.0f);
        average.Fold(line.data(), 4, elapsed, Rate);
    }
    return double{line[2]} * line[2];
}

TEST(SpectrumAverage, AStepReaches63PercentAfterOneSecondHoweverTheTimeIsCut) {
    struct Case {
        const char* what;
        std::vector<int32_t> cuts;   // samples between lines, one second in all
    };
    std::vector<int32_t> buffers(46, 1024);
    buffers.push_back(Rate - 46 * 1024);
    const Case cases[] = {
        {"one line", {Rate}},
        {"short buffers", buffers},
        {"uneven", {1, 7000, 24, 0, 30000, 10975}},
        {"blocks and the rest", {8192, 8192, 8192, 8192, 8192, 7040}},
    };
    for (const Case& c : cases) EXPECT_NEAR(PowerAfterOneSecond(c.cuts), 1.0 - std::exp(-1.0), 1e-6) << c.what;
}

TEST(SpectrumAverage, TheFirstLineAndALineOfOtherBinsStartItAfresh) {
    SpectrumAverage average;
    std::vector<float> line(8, 3.0f);
    average.Fold(line.data(), 8, 0, Rate);
    EXPECT_EQ(line[5], 3.0f) << "the first line is shown as it is";
    std::fill(line.begin(), line.end(), 0.0f);
    average.Fold(line.data(), 8, 480, Rate);
    EXPECT_NEAR(line[5], 3.0 * std::sqrt(std::exp(-0.01)), 1e-5) << "10 ms later the power has fallen by 1 %";
    std::fill(line.begin(), line.end(), 2.0f);
    average.Fold(line.data(), 4, 480, Rate);
    EXPECT_EQ(line[1], 2.0f) << "bins of another transform stand for other frequencies";
    average.Restart();
    std::fill(line.begin(), line.end(), 5.0f);
    average.Fold(line.data(), 4, 480, Rate);
    EXPECT_EQ(line[1], 5.0f);
}

// A quiet tone (below the gain normalisation's reach, so its level is its
// magnitude) on a bin centre, starting after a second of silence.
std::vector<int16_t> QuietToneAfterSilence(int32_t seconds) {
    std::vector<int16_t> s(size_t(seconds * Rate), 0);
    for (size_t i = Rate; i < s.size(); ++i) s[i] = int16_t(std::lround(100.0 * std::sin(2 * Pi * 750.0 * double(i) / Rate)));
    return s;
}

class AveragedStream : public testing::Test {
protected:
    void SetUp() override {
        App.Analysis.Size();
        App.WorkMode = WaterfallMode;
        App.LargeSpectrum = LargeSpectrumOff;
        App.Average = AverageOn;
    }
    void TearDown() override {
        App.Average = AverageOff;
        App.LargeSpectrum = LargeSpectrumOn;
        AppOutput().GeometryDirty = 0;
        AppOutput().LiveDirty = 0;
    }
    static constexpr size_t ToneBin = 128;   // 750 Hz at 5.86 Hz a bin
};

// Through the program's own path: short buffers, a live row after each, a
// history row every block. The live curve crosses 63 % of the tone's power a
// second after the window has taken the onset in, and each history row is the
// live curve of its moment.
TEST_F(AveragedStream, TheLiveCurveRisesWithTheTimeConstantAndTheHistoryKeepsIt) {
    // Seven time constants of tone: within 0.1 % of its steady power at the end.
    const std::vector<int16_t> sound = QuietToneAfterSilence(8);
    CSampleStream stream(App.Analysis);
    stream.Start();
    std::vector<double> power;   // at the end of each buffer
    int32_t historyRows = 0;
    for (size_t at = 0; at + 1024 <= sound.size(); at += 1024) {
        stream.Analyse(sound.data() + at, 1024);
        const bool row = App.Analysis.TakeGeometryDirty();
        stream.AnalyseLatest();
        const double live = AppOutput().LiveLine[ToneBin];
        power.push_back(live * live);
        if (row) {
            ++historyRows;
            EXPECT_EQ(AppOutput().SpectrumLine, AppOutput().LiveLine) << "history row at " << at;
        }
    }
    ASSERT_GT(historyRows, 30);
    const double final = power.back();
    ASSERT_GT(final, 0.0);
    size_t crossing = 0;
    while (crossing < power.size() && power[crossing] < (1.0 - std::exp(-1.0)) * final) ++crossing;
    const double seconds = double(crossing + 1) * 1024 / Rate - 1.0;   // after the onset
    // The window of 8192 samples (0.17 s) takes the onset in over its length.
    EXPECT_GT(seconds, 1.0);
    EXPECT_LT(seconds, 1.0 + 0.25);
}

// After a clear the averaged curve starts again from the sound that follows.
TEST_F(AveragedStream, AClearStartsTheAverageAgain) {
    const std::vector<int16_t> sound = QuietToneAfterSilence(3);
    CSampleStream stream(App.Analysis);
    stream.Start();
    for (size_t at = 0; at + 1024 <= size_t(2 * Rate); at += 1024) {
        stream.Analyse(sound.data() + at, 1024);
        stream.AnalyseLatest();
    }
    const float averaged = AppOutput().LiveLine[ToneBin];
    App.Analysis.Clear();
    stream.Analyse(sound.data() + 2 * Rate, 1024);
    stream.AnalyseLatest();
    const float afterClear = AppOutput().LiveLine[ToneBin];
    App.Average = AverageOff;
    stream.Analyse(sound.data() + 2 * Rate + 1024, 1024);
    stream.AnalyseLatest();
    const float raw = AppOutput().LiveLine[ToneBin];
    EXPECT_LT(averaged, 0.9f * raw) << "a second into the tone the average is still below it";
    EXPECT_NEAR(afterClear, raw, 0.01f * raw) << "after the clear the tone is shown as it is";
}

// A save keeps both: with the averaged curve on, each history row carries the
// spectrum of its own block beside the average, each read against its own
// full scale. A loud tone, which the gain normalisation scales, half a second
// after it began: its own level is the tone's, the average still well below.
TEST_F(AveragedStream, EachHistoryRowCarriesItsOwnSpectrumBesideTheAverage) {
    std::vector<int16_t> sound(size_t(3 * Rate / 2), 0);
    for (size_t i = Rate; i < sound.size(); ++i)
        sound[i] = int16_t(std::lround(16384.0 * std::sin(2 * Pi * 750.0 * double(i) / Rate)));
    CSampleStream stream(App.Analysis);
    stream.Start();
    for (size_t at = 0; at + 1024 <= sound.size(); at += 1024) {
        stream.Analyse(sound.data() + at, 1024);
        stream.AnalyseLatest();
    }
    const CAnalysisRead read(App.Analysis);
    ASSERT_TRUE(read.SpectrumAveraged());
    const float own = DbfsOf(read.Unaveraged()[ToneBin], read.UnaveragedFullScale());
    const float average = DbfsOf(read.Spectrum()[ToneBin], read.SpectrumFullScale());
    EXPECT_NEAR(own, 20.0f * std::log10(16384.0f / 32768.0f), 0.1f) << "the block's own level: half of full scale";
    EXPECT_LT(average, own - 3.0f) << "half a second in, the average is still rising";
    EXPECT_GT(average, own - 20.0f);
}

// Off, the row is its own spectrum and nothing else is kept.
TEST_F(AveragedStream, WithoutTheAverageTheRowIsItsOwnSpectrum) {
    App.Average = AverageOff;
    const std::vector<int16_t> sound = QuietToneAfterSilence(2);
    CSampleStream stream(App.Analysis);
    stream.Start();
    for (size_t at = 0; at + 1024 <= sound.size(); at += 1024) stream.Analyse(sound.data() + at, 1024);
    const CAnalysisRead read(App.Analysis);
    EXPECT_FALSE(read.SpectrumAveraged());
    EXPECT_EQ(&read.Unaveraged(), &read.Spectrum());
    EXPECT_EQ(read.UnaveragedFullScale(), read.SpectrumFullScale());
}

}  // namespace
