// The dBFS scale's arithmetic: where a level stands between the floor and
// 0 dBFS, how that becomes the waterfall's height and the rows' colours, and
// the heat scheme's lightness.

#include "analysis/spectrum/Dbfs.h"
#include "render/core/HeatScheme.h"
#include "render/core/LevelScale.h"
#include "render/core/RowGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// H, the height of a 0 dBFS curve: the automatic scale's ceiling in pixels.
constexpr float FullHeight = 254000.0f / 1024.0f;

// A line whose 0 dBFS magnitude is 1e6: a magnitude m reads 20·log10(m / 1e6).
constexpr float FullScale = 1.0e6f;
// Turns that reading round: -20 dBFS gives 1e6 · 10^-1 = 100000, and +6 dBFS gives about 1.995e6,
// a magnitude beyond full scale.
float MagnitudeAt(double dbfs) { return static_cast<float>(FullScale * std::pow(10.0, dbfs / 20.0)); }

// The height above its row of the waterfall's vertex 1 for a kept level.
float HeightOf(int32_t level) {
    // Vertex 0 is drawn at a fixed level whatever it is given, so the level under test has to go
    // into vertex 1.
    const int32_t levels[2] = {0, level};
    LineVertex out[2];
    WriteWaterfallRow(out, levels, 2, 0, RedScheme, true);
    return out[1].y - RowBottom;
}

// CIE L* of a packed sRGB colour.
double Lightness(uint32_t argb) {
    // Undoes the sRGB transfer curve for one channel, since luminance is a weighted sum of linear
    // light and not of the encoded bytes.
    auto linear = [](uint32_t byte) {
        const double c = byte / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * linear(argb >> 16 & 0xFF) + 0.7152 * linear(argb >> 8 & 0xFF) +
                     0.0722 * linear(argb & 0xFF);
    // Near black the cube root gives way to a straight line: at y = 0 the cube root's branch would
    // yield -16, the line yields 0. Black therefore reads 0, and white, whose three weights sum to
    // 1, reads 116 - 16 = 100.
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

}  // namespace

TEST(LevelScale, HeightAndColourFractionFollowTheLevelBetweenTheFloorAndFullScale) {
    struct Case {
        const char* what;
        double dbfs;
        int32_t floorDepth;
        float fraction;
    };
    // Each expected fraction is 1 + dbfs / floorDepth held to 0..1, the depth being a positive
    // count of decibels below 0 dBFS: -80 over 140 gives 60/140, and -10 over 40 gives 30/40.
    const Case cases[] = {
        {"0 dBFS", 0.0, 120, 1.0f},
        {"above 0 dBFS", 6.0, 120, 1.0f},
        {"half-way", -60.0, 120, 0.5f},
        {"-40 dBFS", -40.0, 120, 80.0f / 120.0f},
        {"-80 dBFS over a floor at -140", -80.0, 140, 60.0f / 140.0f},
        {"at the floor", -120.0, 120, 0.0f},
        {"below the floor", -150.0, 120, 0.0f},
        {"-10 dBFS over the shallowest floor", -10.0, 40, 0.75f},
        {"far below the deepest floor", -300.0, 160, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelScaleSetup scale{DbfsLevels, c.floorDepth};
        // One kept level feeds all three checks, so its fraction, its drawn height and the level
        // read back from it must agree. The tolerances leave room for it being a whole number.
        const int32_t level = KeptLevel(MagnitudeAt(c.dbfs), FullScale, scale);
        EXPECT_NEAR(LevelFraction(level), c.fraction, 1e-4);
        EXPECT_NEAR(HeightOf(level), FullHeight * c.fraction, 0.05);
        const float shown = DbfsOfKeptLevel(level, FullScale, scale);
        // What lay outside the scale is lost in the kept level: -150 over a floor at -120 reads
        // back as -120, and +6 reads back as 0.
        EXPECT_NEAR(shown, std::clamp(c.dbfs, -double(c.floorDepth), 0.0), 0.01);
    }
}

// These inputs have no finite logarithm or quotient, yet must come out as exactly 0, the floor's
// level. Converting an infinity or a NaN to int32_t would be undefined behaviour, so they have to
// be caught before the conversion.
TEST(LevelScale, SilenceAndALineWithoutFullScaleStandAtTheFloor) {
    const LevelScaleSetup scale{DbfsLevels, 120};
    EXPECT_EQ(KeptLevel(0.0f, FullScale, scale), 0);
    EXPECT_EQ(KeptLevel(500.0f, 0.0f, scale), 0);
    EXPECT_EQ(KeptLevel(std::numeric_limits<float>::quiet_NaN(), FullScale, scale), 0);
    EXPECT_EQ(DbfsFraction(-std::numeric_limits<float>::infinity(), 120), 0.0f);
}

TEST(LevelScale, TheAutomaticScaleKeepsTheMagnitudeAndReadsItAgainstItsRowsFullScale) {
    const LevelScaleSetup automatic{AutomaticLevels, 120};
    // The fraction is dropped, not rounded, which would give 122501.
    EXPECT_EQ(KeptLevel(122500.7f, FullScale, automatic), 122500);
    EXPECT_NEAR(DbfsOfKeptLevel(100000, FullScale, automatic), -20.0f, 1e-4);
    // The setup's depth of 120 does not bound this scale: a zero magnitude reads minus infinity
    // and not -120. A zero full scale reads the same, where a plain division would lead to plus
    // infinity.
    EXPECT_EQ(DbfsOfKeptLevel(0, FullScale, automatic), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(DbfsOfKeptLevel(5000, 0.0f, automatic), -std::numeric_limits<float>::infinity());
}

TEST(LevelScale, TheSpectrogramOnTheDbfsScaleIsTheSchemesColourAtTheFraction) {
    const int32_t top = int32_t(DbfsTopLevel);
    struct Case {
        const char* what;
        int32_t level;
        RowPalette palette;
        uint32_t colour;
    };
    // Half-way halves each channel and drops the fraction: 255 becomes 127 (7F) and 127 becomes 63
    // (3F). Twice the top level must give the top's colour, with no channel overflowing into its
    // neighbour.
    const Case cases[] = {
        {"red at 0 dBFS: full brightness", top, {RedScheme, DbfsLevels}, 0xFFFF7F7F},
        {"green half-way", top / 2, {GreenScheme, DbfsLevels}, 0xFF3F7F3F},
        {"blue at the floor", 0, {BlueScheme, DbfsLevels}, 0xFF000000},
        {"red beyond the top", 2 * top, {RedScheme, DbfsLevels}, 0xFFFF7F7F},
        {"heat at 0 dBFS: near-white", top, {HeatScheme, DbfsLevels}, HeatColour(1.0f)},
        {"heat at the floor: black", 0, {HeatScheme, DbfsLevels}, 0xFF000000},
        // The automatic scale is as before: a logarithm of the magnitude.
        {"red, automatic, v=500", 500, {RedScheme, AutomaticLevels}, 0xFF6F3737},
    };
    for (const Case& c : cases) EXPECT_EQ(SpectrogramColour(c.level, c.palette), c.colour) << c.what;
}

TEST(HeatScheme, LightnessRisesOnEveryOneOf256Steps) {
    // Starts below black's lightness of 0, so that step 0 passes the strict comparison too.
    // Dividing by 255 makes the last step exactly 1.
    double previous = -1.0;
    for (int32_t i = 0; i < 256; ++i) {
        const double lightness = Lightness(HeatColour(float(i) / 255.0f));
        EXPECT_GT(lightness, previous) << "step " << i;
        previous = lightness;
    }
    EXPECT_EQ(HeatColour(0.0f), 0xFF000000u);
    EXPECT_GT(Lightness(HeatColour(1.0f)), 95.0) << "the top is near-white";
}

TEST(HeatScheme, RunsFromBlackThroughVioletRedOrangeAndYellow) {
    auto channels = [](float t) {
        const uint32_t c = HeatColour(t);
        return std::array<int, 3>{int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
    };
    const auto violet = channels(0.22f), red = channels(0.42f), orange = channels(0.62f),
               yellow = channels(HeatYellowAt);
    EXPECT_TRUE(violet[2] > violet[1] && violet[0] > violet[1]) << "violet: red and blue over green";
    EXPECT_TRUE(red[0] > 2 * red[1] && red[0] > 2 * red[2]) << "red";
    EXPECT_TRUE(orange[0] == 255 && orange[1] > 80 && orange[1] < 160 && orange[2] < 40) << "orange";
    EXPECT_TRUE(yellow[0] == 255 && yellow[1] > 190 && yellow[2] < 60) << "yellow";
    EXPECT_EQ(SolidColour(HeatScheme), HeatColour(HeatYellowAt)) << "the newest curve is the yellow";
}

TEST(HeatScheme, OlderWaterfallRowsTakeTheSchemesColourByLevelOnEitherScale) {
    EXPECT_EQ(WaterfallColour(0, 100, HeatScheme), SilentWaterfallColour);
    EXPECT_EQ(WaterfallColour(int32_t(DbfsTopLevel), 100, HeatScheme), HeatColour(1.0f, MutedHeatBrightness));
    // A quarter of the top level takes the scheme's colour at 0.25. The second argument is 700
    // here and 100 above, and the brightness expected is the same.
    EXPECT_EQ(WaterfallColour(int32_t(DbfsTopLevel) / 4, 700, HeatScheme), HeatColour(0.25f, MutedHeatBrightness));
    // No older row takes the newest curve's yellow.
    for (int32_t level = 0; level <= int32_t(DbfsTopLevel); level += 127)
        ASSERT_NE(WaterfallColour(level, 100, HeatScheme), SolidColour(HeatScheme)) << level;
    EXPECT_EQ(SchemeOf(HeatScheme), HeatScheme);
    EXPECT_EQ(SchemeOf(4), BlueScheme);
}
