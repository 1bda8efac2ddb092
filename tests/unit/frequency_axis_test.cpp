/*
 * Checks the mapping between row vertices, frequencies and window x positions on the linear and
 * logarithmic axes. Most tests build an axis by hand and compare both directions of the mapping
 * with worked values, including rows too short to span a range. The last one reads the axis from
 * the window size and the global App settings.
 */
#include "render/setup/DisplaySetup.h"
#include "render/core/FrequencyAxis.h"
#include "state/AppState.h"
#include "tests/support/AxisAtX.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

FrequencyAxis AxisOf(int32_t scale, int32_t vertices, int32_t transformLength) {
    return {scale, vertices, transformLength, 48000};
}

TEST(FrequencyAxis, TransformLengthHalvesWithTheWideSpectrum) {
    EXPECT_EQ(TransformLengthOf(8192, 0), 8192);
    EXPECT_EQ(TransformLengthOf(8192, 1), 4096);
}

TEST(FrequencyAxis, PointsOfBothAxes) {
    struct Case {
        FrequencyAxis axis;
        double vertex;
        double frequency;
    };
    // The log values follow 20 * 1000^(v / (vertices - 1)): a third of the way gives 20 * 10 = 200
    // Hz, and halfway gives 20 * sqrt(1000), about 632.46 Hz.
    const Case cases[] = {
        // Linear: bin i at vertex i, 5.859375 Hz per bin, twice that with the wide spectrum.
        {AxisOf(LinearScale, 390, 8192), 0.0, 0.0},
        {AxisOf(LinearScale, 390, 8192), 100.0, 585.9375},
        {AxisOf(LinearScale, 390, 4096), 100.0, 1171.875},
        // Log: 20 Hz at the first vertex, 20 kHz at the last, at any width and length.
        {AxisOf(LogScale, 390, 8192), 0.0, 20.0},
        {AxisOf(LogScale, 390, 4096), 389.0, 20000.0},
        {AxisOf(LogScale, 390, 8192), 389.0 / 3.0, 200.0},
        {AxisOf(LogScale, 390, 8192), 389.0 * 2.0 / 3.0, 2000.0},
        {AxisOf(LogScale, 2, 8192), 1.0, 20000.0},
        {AxisOf(LogScale, 1910, 8192), 1909.0 / 2.0, 632.4555320336759},
    };
    for (const Case& c : cases) {
        // The added 1 keeps some tolerance where the expected value is 0.
        EXPECT_NEAR(FrequencyAtVertex(c.axis, c.vertex), c.frequency, 1e-9 * (1.0 + c.frequency)) << c.vertex;
        EXPECT_NEAR(VertexAtFrequency(c.axis, c.frequency), c.vertex, 1e-9 * (1.0 + c.vertex)) << c.frequency;
    }
}

TEST(FrequencyAxis, XOfTheTestTonesAtEightHundredPixels) {
    // 800 pixels: 390 vertices from x = 10 to 788.
    const FrequencyAxis axis = AxisOf(LogScale, 390, 8192);
    // Vertices lie 2 pixels apart, as (788 - 10) / 389 = 2. For 50 Hz the vertex is 389 *
    // log10(2.5) / 3, about 51.6, so x is 10 + 103.2 = 113.2.
    EXPECT_NEAR(XOfFrequency(axis, 50.0), 113.2, 0.1);
    EXPECT_NEAR(XOfFrequency(axis, 1000.0), 450.6, 0.1);
    EXPECT_NEAR(XOfFrequency(axis, 15000.0), 755.6, 0.1);
    EXPECT_NEAR(FrequencyAtX(axis, XOfFrequency(axis, 15000.0)), 15000.0, 1e-6);
    EXPECT_DOUBLE_EQ(XOfVertex(0.0), 10.0);
    EXPECT_DOUBLE_EQ(VertexAtX(788.0), 389.0);
}

TEST(FrequencyAxis, DegenerateRowsGiveFiniteAnswers) {
    // With one vertex the span, vertices - 1, is 0, so the position cannot come from a plain
    // division; the low end of the axis is expected.
    EXPECT_DOUBLE_EQ(FrequencyAtVertex(AxisOf(LogScale, 1, 8192), 0.0), 20.0);
    EXPECT_DOUBLE_EQ(VertexAtFrequency(AxisOf(LogScale, 0, 8192), 1000.0), 0.0);
    // The logarithm of 0 has no finite value, so 0 Hz has no place on this axis. The check accepts
    // an infinity of either sign.
    EXPECT_TRUE(std::isinf(VertexAtFrequency(AxisOf(LogScale, 390, 8192), 0.0)));
    EXPECT_DOUBLE_EQ(VertexAtFrequency(AxisOf(LinearScale, 390, 0), 1000.0), 0.0);
}

TEST(FrequencyAxis, CurrentAxisFollowsTheProgram) {
    WindowDisplay window;
    window.ClientRect = {0, 0, 800, 600};
    App.FrequencyScale = LogScale;
    App.LargeSpectrum = 1;
    const FrequencyAxis axis = CurrentFrequencyAxis(window);
    EXPECT_EQ(axis.Scale, LogScale);
    EXPECT_EQ(axis.Vertices, 390);
    EXPECT_EQ(axis.TransformLength, 4096);
    EXPECT_EQ(axis.SampleRate, 48000);
}

}  // namespace
