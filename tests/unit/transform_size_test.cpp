// Every transform size gives rows of its own bins, with the dBFS calibration
// and the peak's accuracy of its own window, the wide spectrum halving the
// transform as at the default size.

#include "analysis/BlockAnalysis.h"
#include "analysis/spectrum/Dbfs.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Rate = 48000.0;

std::vector<int16_t> Tone(double hertz, double dbfs, int32_t count) {
    const double amplitude = 32768.0 * std::pow(10.0, dbfs / 20.0);
    std::vector<int16_t> s(static_cast<size_t>(count));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(std::lround(amplitude * std::sin(2 * Pi * hertz * double(i) / Rate)));
    return s;
}

struct SizeCase {
    int32_t Size;
    int32_t Wide;
    int32_t Length;      // the transform's points
    double BinHertz;     // its bins' spacing
};

class TransformSizes : public testing::TestWithParam<SizeCase> {
protected:
    void SetUp() override {
        App.Analysis.Size();
        App.WorkMode = WaterfallMode;
        App.TransformSize = GetParam().Size;
        App.LargeSpectrum = GetParam().Wide;
    }
    void TearDown() override {
        App.TransformSize = DefaultTransformSize;
        App.LargeSpectrum = 1;
        AppOutput().GeometryDirty = 0;
    }
    CBlockAnalysis Analysis{App.Analysis};
};

// A -6 dBFS tone on a bin near 1 kHz: the row has the size's transform
// length, its tallest bin is the tone's and reads -6 dBFS.
TEST_P(TransformSizes, ATonesBinAndLevelAreTheSizesOwn) {
    const SizeCase c = GetParam();
    const auto bin = static_cast<int32_t>(std::lround(1000.0 / c.BinHertz));
    const std::vector<int16_t> tone = Tone(bin * c.BinHertz, -6.0, c.Size);
    Analysis.AnalyseBlock(tone.data(), c.Size);
    const AnalysisOutputFields out = AppOutput();
    ASSERT_EQ(out.SpectrumLength, c.Length);
    const auto line = out.SpectrumLine.begin();
    const auto tallest = std::max_element(line + 1, line + c.Length / 2) - line;
    EXPECT_EQ(tallest, bin);
    EXPECT_NEAR(DbfsOf(out.SpectrumLine[size_t(bin)], out.SpectrumFullScale), -6.0, 0.05);
}

// The peak is measured on the whole window of the size, wide or not: a tone
// between two bins is found to a tenth of the size's own bin.
TEST_P(TransformSizes, ThePeakIsAsSharpAsTheSizesWholeWindow) {
    const SizeCase c = GetParam();
    const double fullBin = Rate / c.Size;
    for (const double hertz : {440.0, 1000.0 + 0.3 * fullBin, 3000.0 + 0.5 * fullBin}) {
        const std::vector<int16_t> tone = Tone(hertz, -12.0, c.Size);
        Analysis.AnalyseBlock(tone.data(), c.Size);
        EXPECT_NEAR(AppOutput().Peak.Hertz, hertz, 0.1 * fullBin) << hertz;
        EXPECT_NEAR(AppOutput().Peak.Dbfs, -12.0, 0.15) << "the peak line's level at " << hertz;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TransformSizes,
                         testing::Values(SizeCase{4096, 0, 4096, 11.71875}, SizeCase{8192, 0, 8192, 5.859375},
                                         SizeCase{16384, 0, 16384, 2.9296875},
                                         SizeCase{32768, 0, 32768, 1.46484375},
                                         SizeCase{4096, 1, 2048, 23.4375}, SizeCase{8192, 1, 4096, 11.71875},
                                         SizeCase{16384, 1, 8192, 5.859375},
                                         SizeCase{32768, 1, 16384, 2.9296875}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                             return std::to_string(info.param.Size) + (info.param.Wide ? "Wide" : "");
                         });

// A value that is none of the sizes makes rows of the default size.
TEST(TransformSize, AnyOtherValueMakesRowsOfTheDefault) {
    for (const int32_t junk : {0, 1, 2048, 12288, 65536, -8192}) {
        App.TransformSize = junk;
        EXPECT_EQ(CurrentTransformSize(), DefaultTransformSize) << junk;
    }
    App.TransformSize = DefaultTransformSize;
}

}  // namespace
