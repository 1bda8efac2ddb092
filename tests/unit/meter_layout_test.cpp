// The level meter's bar and line: where the bar stands, how much of it is lit,
// where the tick is, and the line's text, from readings of known levels.

#include "analysis/meter/LevelMeter.h"
#include "render/overlay/MeterLayout.h"
#include "render/overlay/lines/Readout.h"
#include "render/setup/DisplaySetup.h"
#include "state/AppState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A reading whose RMS and peak are the levels given (dBFS).
MeterReading At(double rms, double peak, bool clipped = false) {
    const double amplitude = MeterFullScale * std::pow(10.0, rms / 20.0);
    return {amplitude * amplitude / 2.0, int32_t(std::lround(MeterFullScale * std::pow(10.0, peak / 20.0))), clipped};
}

const IntRect Client{0, 0, 800, 600};

TEST(MeterLayout, TheBarStandsAtTheRightEdgeBesideTheNewestCurve) {
    const MeterPicture bar = LayoutMeter(Client, 96, -120.0, At(-60.0, -30.0));
    EXPECT_EQ(bar.Track.right, 800);
    EXPECT_EQ(bar.Track.Width(), 12);
    EXPECT_EQ(bar.Track.bottom, 600 - RowBottom);
    EXPECT_EQ(bar.Track.Height(), 248);
    // Scaled with the DPI across, not up.
    const MeterPicture wide = LayoutMeter(Client, 144, -120.0, At(-60.0, -30.0));
    EXPECT_EQ(wide.Track.Width(), 18);
    EXPECT_EQ(wide.Track.Height(), 248);
    // A client lower than the bar keeps what room it has.
    const MeterPicture low = LayoutMeter(IntRect{0, 0, 300, 120}, 96, -120.0, At(-60.0, -30.0));
    EXPECT_EQ(low.Track.top, 0);
    EXPECT_EQ(low.Track.bottom, 100);
    // No room at all: no bar.
    EXPECT_EQ(LayoutMeter(IntRect{0, 0, 300, 15}, 96, -120.0, At(-60.0, -30.0)).Track.Width(), 0);
}

TEST(MeterLayout, LitHeightAndTickFollowTheLevelsBetweenTheFloorAndFullScale) {
    struct Case {
        double Floor, Rms, Peak;
        int32_t Lit;       // pixels lit above the bottom
        int32_t TickAt;    // pixels of the tick's centre above the bottom, -1 none
    };
    const Case cases[] = {
        {-120.0, -60.0, -30.0, 124, 186},
        {-120.0, 0.0, 0.0, 248, 248},
        {-120.0, 3.01, 0.0, 248, 248},      // a full-scale square: held to the top
        {-120.0, -130.0, -125.0, 0, -1},    // below the floor: nothing lit, no tick
        {-80.0, -40.0, -20.0, 124, 186},    // the floor moves the scale
        {-160.0, -40.0, -40.0, 186, 186},
    };
    for (const Case& c : cases) {
        const MeterPicture bar = LayoutMeter(Client, 96, c.Floor, At(c.Rms, c.Peak));
        EXPECT_EQ(bar.Track.bottom - bar.LitTop, c.Lit) << c.Floor << " " << c.Rms;
        if (c.TickAt < 0) {
            EXPECT_EQ(bar.Tick.Height(), 0) << c.Floor << " " << c.Peak;
        } else {
            // The tick is two pixels, held inside the track.
            const int32_t expected = std::min(bar.Track.bottom - 2, bar.Track.bottom - c.TickAt - 1);
            EXPECT_EQ(bar.Tick.top, std::max(bar.Track.top, expected)) << c.Floor << " " << c.Peak;
            EXPECT_EQ(bar.Tick.Height(), 2);
            EXPECT_EQ(bar.Tick.left, bar.Track.left);
            EXPECT_EQ(bar.Tick.right, bar.Track.right);
        }
    }
    // Silence lights nothing and has no tick.
    const MeterPicture silent = LayoutMeter(Client, 96, -120.0, MeterReading{});
    EXPECT_EQ(silent.LitTop, silent.Track.bottom);
    EXPECT_EQ(silent.Tick.Height(), 0);
    EXPECT_TRUE(LayoutMeter(Client, 96, -120.0, At(-1.0, 0.0, true)).Clipped);
}

// A frame is owed for any change but a lit part moving by a pixel, and it
// presents the rows of the bar that changed.
TEST(MeterLayout, WhatAChangeOwesAndWhereItLies) {
    const MeterPicture drawn = LayoutMeter(Client, 96, -120.0, At(-60.0, -30.0));
    const int32_t bottom = drawn.Track.bottom;
    struct Case {
        const char* Name;
        MeterPicture Now;
        bool Owed;
        int32_t Top, Bottom;   // of the changed rows, 0 0 for none
    };
    MeterPicture onePixel = drawn, twoPixels = drawn, clipped = drawn, tick = drawn;
    onePixel.LitTop -= 1;
    twoPixels.LitTop += 2;
    clipped.Clipped = true;
    tick.Tick.top -= 5;
    tick.Tick.bottom -= 5;
    const Case cases[] = {
        {"the same", drawn, false, 0, 0},
        {"a pixel up", onePixel, false, bottom - 125, bottom - 124},
        {"two pixels down", twoPixels, true, bottom - 124, bottom - 122},
        {"clipped", clipped, true, bottom - 124, bottom},
        {"the tick up", tick, true, bottom - 192, bottom - 185},
        {"another size", LayoutMeter(IntRect{0, 0, 640, 480}, 96, -120.0, At(-60.0, -30.0)), true, 480 - RowBottom - 248,
         600 - RowBottom},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeterOwesFrame(drawn, c.Now), c.Owed) << c.Name;
        const IntRect area = MeterChangedArea(drawn, c.Now);
        EXPECT_EQ(area.top, c.Top) << c.Name;
        EXPECT_EQ(area.bottom, c.Bottom) << c.Name;
        if (c.Top != c.Bottom) {
            EXPECT_EQ(area.right, std::max(drawn.Track.right, c.Now.Track.right)) << c.Name;
        }
    }
}

// The bar's floor is the dBFS scale's, and -120 dBFS on the automatic scale
// whatever floor is stored for the other.
TEST(MeterLayout, TheFloorFollowsTheLevelScale) {
    struct Case {
        int32_t Scale, FloorDepth;
        double Floor;
    };
    for (const Case& c : {Case{AutomaticLevels, 80, -120.0}, Case{DbfsLevels, 80, -80.0}, Case{DbfsLevels, 160, -160.0}}) {
        App.LevelScale = c.Scale;
        App.LevelFloor = c.FloorDepth;
        EXPECT_EQ(CurrentMeterFloor(), c.Floor) << c.Scale << " " << c.FloorDepth;
    }
    // Half way up at -40 dBFS over a floor at -80.
    App.LevelFloor = 80;
    const MeterPicture bar = LayoutMeter(Client, 96, CurrentMeterFloor(), At(-40.0, -40.0));
    EXPECT_EQ(bar.Track.bottom - bar.LitTop, 124);
    App.LevelScale = AutomaticLevels;
    App.LevelFloor = DefaultFloorDepth;
}

TEST(MeterLayout, LevelLineTexts) {
    struct Case {
        MeterReading Reading;
        const char* Text;
    };
    const Case cases[] = {
        {At(-18.3, -12.0), "Level: -18.3 dBFS  peak -12.0 dBFS"},
        {At(-6.0, -6.0), "Level: -6.0 dBFS  peak -6.0 dBFS"},
        {At(3.0103, 0.0, true), "Level: +3.0 dBFS  peak 0.0 dBFS  clipped"},
        {MeterReading{0.0, 32768, true}, "Level: -inf dBFS  peak 0.0 dBFS  clipped"},
        {MeterReading{}, "Level: -inf dBFS  peak -inf dBFS"},
        {At(-0.02, -0.0003), "Level: -0.0 dBFS  peak -0.0 dBFS"},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelLineText(c.Reading), c.Text);
}

}  // namespace
