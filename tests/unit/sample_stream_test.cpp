// The rows the stream makes from short buffers are the rows AnalyseBlock makes
// from the same blocks, however the sound is cut.

#include "analysis/SampleStream.h"

#include "analysis/BlockAnalysis.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t Blocks = 6;
constexpr double Pi = 3.14159265358979323846;

// A recording's worth of variety: a gliding tone under noise whose level rises
// and falls, with a quiet stretch (peak below the gain's quiet limit) and
// clipped full-scale samples.
std::vector<int16_t> Recording(int32_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<int16_t> s(static_cast<size_t>(count));
    double phase = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double t = double(i) / 48000.0;
        phase += 2 * Pi * (300.0 + 900.0 * t) / 48000.0;
        const double level = (i / 8192) % 3 == 1 ? 0.005 : 0.6 + 0.3 * std::sin(t * 3.0);
        const double v = 32768.0 * level * (0.8 * std::sin(phase) + 0.2 * noise(rng)) * 1.3;
        s[size_t(i)] = int16_t(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
    return s;
}

struct Published {
    std::vector<float> Spectrum;
    std::vector<int32_t> Scope;
};

// What the latest row left in the output, taking its GeometryDirty down.
bool TakeRow(Published& row) {
    if (!App.Analysis.TakeGeometryDirty()) return false;
    row = {AppOutput().SpectrumLine, AppOutput().ScopeSamples};
    return true;
}

struct StreamCase {
    const char* Name;
    int32_t Mode;
    int32_t LargeSpectrum;
    int32_t LongestBuffer;
};

class SampleStreamRows : public testing::TestWithParam<StreamCase> {
protected:
    void SetUp() override {
        AppOutput().SpectrumLine.assign(size_t(App.FftSize), 0.0f);
        AppOutput().ScopeSamples.assign(size_t(App.FftSize), 0);
        App.WorkMode = GetParam().Mode;
        App.LargeSpectrum = GetParam().LargeSpectrum;
        AppOutput().GeometryBusy = 0;
        AppOutput().GeometryDirty = 0;
    }
    void TearDown() override {
        App.WorkMode = WaterfallMode;
        App.LargeSpectrum = 1;
    }
};

TEST_P(SampleStreamRows, ShortBuffersOfRandomSizesGiveTheRowsOfWholeBlocks) {
    const StreamCase c = GetParam();
    const int32_t block = App.HistoryRowStep.load();
    // A partial block is left over at the end: it makes no row.
    const std::vector<int16_t> sound = Recording(Blocks * block + block / 3, 7);

    std::vector<Published> expected;
    CBlockAnalysis analysis(App.Analysis);
    for (int32_t b = 0; b < Blocks; ++b) {
        analysis.AnalyseBlock(sound.data() + b * block, block);
        Published row;
        ASSERT_TRUE(TakeRow(row));
        expected.push_back(row);
    }

    CSampleStream stream(App.Analysis);
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("cut " + std::to_string(seed));
        stream.Start();
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int32_t> length(0, c.LongestBuffer);
        std::vector<Published> rows;
        for (size_t at = 0; at < sound.size();) {
            const auto count = static_cast<int32_t>(std::min<size_t>(size_t(length(rng)), sound.size() - at));
            stream.Analyse(sound.data() + at, count);
            at += size_t(count);
            Published row;
            if (TakeRow(row)) rows.push_back(row);
        }
        ASSERT_EQ(rows.size(), expected.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].Spectrum, expected[r].Spectrum) << "row " << r;
            EXPECT_EQ(rows[r].Scope, expected[r].Scope) << "row " << r;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SampleStreamRows,
    testing::Values(StreamCase{"WaterfallWide", WaterfallMode, 1, 1024}, StreamCase{"SpectrogramNarrow", SpectrogramMode, 0, 1024},
                    StreamCase{"OscilloscopeLongBuffers", OscilloscopeMode, 0, 8192},
                    StreamCase{"WaterfallSingleSamples", WaterfallMode, 0, 2}),
    [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.Name); });

// Every history row published since `after`, oldest first, as the main thread
// would build them; `after` moves on to the newest.
std::vector<std::vector<float>> RowsSince(int64_t& after) {
    std::vector<std::vector<float>> rows;
    const CAnalysisRead read(App.Analysis);
    for (int64_t serial = after + 1; serial < read.SpectrumSerial(); ++serial) {
        const PublishedRow* earlier = read.EarlierSpectrum(serial);
        rows.push_back(earlier != nullptr ? earlier->Line : std::vector<float>());
    }
    if (read.SpectrumSerial() > after) rows.push_back(read.Spectrum());
    after = read.SpectrumSerial();
    return rows;
}

struct StepCase {
    int32_t Step;
    int32_t LargeSpectrum;
};

class SampleStreamSteps : public testing::TestWithParam<StepCase> {
protected:
    void SetUp() override {
        App.Analysis.Size();
        App.WorkMode = WaterfallMode;
        App.LargeSpectrum = GetParam().LargeSpectrum;
        App.HistoryRowStep = GetParam().Step;
    }
    void TearDown() override {
        App.HistoryRowStep = DefaultRowStep;
        App.LargeSpectrum = 1;
        AppOutput().GeometryDirty = 0;
    }
};

// Row k is AnalyseBlock's row of the FftSize samples that end k steps into the
// sound (silence before its start), however the buffers cut it, and none is
// lost when several come between two reads.
TEST_P(SampleStreamSteps, EachRowIsTheLatestWindowAtItsStepsBoundary) {
    const int32_t step = GetParam().Step, size = App.FftSize;
    const int32_t rowsWanted = 3 * size / step + 2;
    const std::vector<int16_t> sound = Recording(rowsWanted * step + step / 2, 13);

    CAnalysisOutput reference(size, LargestTransformSize);
    reference.Size();
    CBlockAnalysis analysis(reference);
    std::vector<std::vector<float>> expected;
    for (int32_t k = 1; k <= rowsWanted; ++k) {
        std::vector<int16_t> window(size_t(size), 0);
        const int32_t end = k * step, begin = std::max(end - size, 0);
        std::copy(sound.begin() + begin, sound.begin() + end, window.end() - (end - begin));
        analysis.AnalyseBlock(window.data(), size);
        expected.push_back(CAnalysisRead(reference).Spectrum());
    }

    CSampleStream stream(App.Analysis);
    stream.Start();
    int64_t after = CAnalysisRead(App.Analysis).SpectrumSerial();
    std::mt19937 rng(static_cast<uint32_t>(step));
    // Up to three rows' worth at once, as a late main thread would find them.
    std::uniform_int_distribution<int32_t> length(1, std::min(3 * step, 3000));
    std::vector<std::vector<float>> rows;
    for (size_t at = 0; at < sound.size();) {
        const auto count = static_cast<int32_t>(std::min<size_t>(size_t(length(rng)), sound.size() - at));
        stream.Analyse(sound.data() + at, count);
        at += size_t(count);
        for (std::vector<float>& row : RowsSince(after)) rows.push_back(std::move(row));
    }
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r], expected[r]) << "row " << r;
}

INSTANTIATE_TEST_SUITE_P(Steps, SampleStreamSteps,
                         testing::Values(StepCase{8192, 0}, StepCase{4096, 0}, StepCase{2048, 1}, StepCase{1024, 0},
                                         StepCase{1024, 1}),
                         [](const testing::TestParamInfo<StepCase>& info) {
                             return "Step" + std::to_string(info.param.Step) + (info.param.LargeSpectrum ? "Wide" : "");
                         });

// A new source's first row is made of its own samples only.
TEST(SampleStream, ANewStreamDropsWhatTheLastSourceLeftPartway) {
    AppOutput().SpectrumLine.assign(size_t(App.FftSize), 0.0f);
    AppOutput().ScopeSamples.assign(size_t(App.FftSize), 0);
    App.WorkMode = WaterfallMode;
    AppOutput().GeometryDirty = 0;
    const int32_t block = App.HistoryRowStep.load();
    const std::vector<int16_t> sound = Recording(2 * block, 3);

    CBlockAnalysis analysis(App.Analysis);
    analysis.AnalyseBlock(sound.data() + block, block);
    Published expected;
    ASSERT_TRUE(TakeRow(expected));

    CSampleStream stream(App.Analysis);
    stream.Start();
    stream.Analyse(sound.data(), block / 2);
    stream.Start();
    stream.Analyse(sound.data() + block, block);
    Published row;
    ASSERT_TRUE(TakeRow(row));
    EXPECT_EQ(row.Spectrum, expected.Spectrum);
}

// The live row is the row of the latest FftSize samples, whatever the cut; the
// wide spectrum, which transforms the first half of its window, has the latest
// half there. None is made before a whole window has come in since the start.
TEST(SampleStream, TheLatestRowIsTheRowOfTheLatestSamples) {
    CSampleStream stream(App.Analysis);
    CBlockAnalysis analysis(App.Analysis);
    for (const int32_t wide : {1, 0}) {
        AppOutput().SpectrumLine.assign(size_t(App.FftSize), 0.0f);
        AppOutput().ScopeSamples.assign(size_t(App.FftSize), 0);
        AppOutput().LiveLine.assign(size_t(App.FftSize), 0.0f);
        App.WorkMode = WaterfallMode;
        App.LargeSpectrum = wide;
        const int32_t size = App.FftSize;
        const std::vector<int16_t> sound = Recording(3 * size, 11);

        stream.Start();
        stream.Analyse(sound.data(), size - 1);
        AppOutput().LiveDirty = 0;
        stream.AnalyseLatest();   // the level meter's reading is published all the same
        EXPECT_EQ(AppOutput().LiveDirty.load(), 0) << "a live row over the silence before the start";
        std::mt19937 rng(5);
        std::uniform_int_distribution<int32_t> length(1, 1024);
        for (size_t at = size_t(size - 1); at < sound.size();) {
            const auto count = static_cast<int32_t>(std::min<size_t>(size_t(length(rng)), sound.size() - at));
            stream.Analyse(sound.data() + at, count);
            at += size_t(count);
            AppOutput().LiveDirty = 0;
            ASSERT_TRUE(stream.AnalyseLatest()) << at << " wide " << wide;
            const std::vector<float> live = AppOutput().LiveLine;
            EXPECT_FALSE(stream.AnalyseLatest()) << "a live row with no new sample";
            const size_t shown = wide ? size_t(size / 2) : size_t(size);
            std::vector<int16_t> window(size_t(size), 0);
            std::copy(sound.begin() + ptrdiff_t(at - shown), sound.begin() + ptrdiff_t(at), window.begin());
            analysis.AnalyseBlock(window.data(), size);
            ASSERT_EQ(live, AppOutput().SpectrumLine) << at << " wide " << wide;
        }
    }
    App.LargeSpectrum = 1;
    AppOutput().GeometryDirty = 0;
    AppOutput().LiveDirty = 0;
}

}  // namespace
