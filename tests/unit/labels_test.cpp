#include "render/setup/DisplaySetup.h"
#include "render/overlay/Labels.h"
#include "state/AppState.h"
#include "state/values/DisplayModes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

LabelSetup SetupOf(int32_t width, int32_t height, int32_t mode, int32_t large) {
    LabelSetup setup;
    setup.ClientRect = {0, 0, width, height};
    setup.WorkMode = mode;
    setup.LargeSpectrum = large;
    return setup;
}

int32_t CentreOf(const IntRect& box) {
    return (box.left + box.right) / 2;
}

std::vector<std::string> TextsOf(const std::vector<AxisLabel>& labels) {
    std::vector<std::string> texts;
    for (const AxisLabel& label : labels) texts.push_back(label.Text);
    return texts;
}

TEST(AxisLabels, TimeAxisOfAnEightHundredPixelClient) {
    const auto labels = LayoutAxisLabels(SetupOf(800, 600, 2, 1));
    ASSERT_EQ(TextsOf(labels), (std::vector<std::string>{"0 ms", "5 ms", "10 ms", "15 ms"}));
    // "0 ms" starts at x = 10; the others are centred under their trace vertex.
    EXPECT_EQ(labels[0].Format, LabelLeft);
    EXPECT_EQ(labels[0].Box.left, 10);
    EXPECT_EQ(labels[0].Box.right, 210);
    const int32_t centres[] = {250, 490, 730};
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(labels[i].Format, LabelCenter);
        EXPECT_EQ(CentreOf(labels[i].Box), centres[i - 1]);
        EXPECT_EQ(labels[i].Box.right - labels[i].Box.left, 200);
    }
    // The text hangs from the baseline, 20 pixels above the middle.
    for (const AxisLabel& label : labels) {
        EXPECT_EQ(label.Box.top, 280);
        EXPECT_EQ(label.Box.bottom, 320);
    }
}

TEST(AxisLabels, TimeAxisCountFollowsTheWidth) {
    struct Case {
        int32_t width;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {239, {"0 ms"}},
        {100, {"0 ms"}},
        {0, {"0 ms"}},
        {240, {"0 ms", "5 ms"}},
        {479, {"0 ms", "5 ms"}},
        {1000, {"0 ms", "5 ms", "10 ms", "15 ms", "20 ms"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(TextsOf(LayoutAxisLabels(SetupOf(c.width, 400, 2, 0))), c.texts);
    }
}

TEST(AxisLabels, TimeAxisUsesTheMiddleOfAnOffsetClient) {
    LabelSetup setup = SetupOf(800, 0, 2, 0);
    setup.ClientRect = {0, 100, 800, 501};   // (100 + 501) / 2 = 300
    for (const AxisLabel& label : LayoutAxisLabels(setup)) EXPECT_EQ(label.Box.top, 280);
}

TEST(AxisLabels, FrequencyAxisInTheSpectrumModes) {
    struct Case {
        int32_t mode, large;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {1, 0, {"0", "500", "1000", "1500", "2000", "2500"}},
        {1, 1, {"0", "1000", "2000", "3000", "4000", "5000"}},
        {0, 0, {"0", "500", "1000", "1500", "2000", "2500"}},
        {0, 1, {"0", "1000", "2000", "3000", "4000", "5000"}},
        {3, 0, {"0", "500", "1000", "1500", "2000", "2500"}},   // drawn as the spectrogram
    };
    const int32_t centres[] = {10, 180, 350, 520, 690, 860};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " large " << c.large);
        const auto labels = LayoutAxisLabels(SetupOf(800, 600, c.mode, c.large));
        ASSERT_EQ(TextsOf(labels), c.texts);
        for (size_t k = 0; k < labels.size(); ++k) {
            EXPECT_EQ(labels[k].Format, LabelCenter);
            EXPECT_EQ(labels[k].Box.left, -20 + 170 * static_cast<int32_t>(k));
            EXPECT_EQ(labels[k].Box.right - labels[k].Box.left, 60);
            EXPECT_EQ(CentreOf(labels[k].Box), centres[k]);
            // From 20 pixels above the client bottom; the bottom edge 0 limits nothing.
            EXPECT_EQ(labels[k].Box.top, 580);
            EXPECT_EQ(labels[k].Box.bottom, 0);
        }
    }
}

// At 144 DPI the text's strip and boxes grow by half; every box stays centred
// on the column of its frequency or time, which the geometry fixes.
TEST(AxisLabels, HighDpiScalesTheBoxesAroundTheSameColumns) {
    LabelSetup frequency = SetupOf(800, 600, 1, 0);
    frequency.Dpi = 144;
    const auto labels = LayoutAxisLabels(frequency);
    const int32_t centres[] = {10, 180, 350, 520, 690, 860};
    ASSERT_EQ(labels.size(), 6u);
    for (size_t k = 0; k < labels.size(); ++k) {
        EXPECT_EQ(CentreOf(labels[k].Box), centres[k]);
        EXPECT_EQ(labels[k].Box.right - labels[k].Box.left, 90);
        EXPECT_EQ(labels[k].Box.top, 570);
    }

    LabelSetup time = SetupOf(800, 600, 2, 1);
    time.Dpi = 144;
    const auto ticks = LayoutAxisLabels(time);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].Box.left, 10);
    EXPECT_EQ(ticks[1].Box.bottom - ticks[1].Box.top, 60);
    EXPECT_EQ(CentreOf(ticks[1].Box), CentreOf(LayoutAxisLabels(SetupOf(800, 600, 2, 1))[1].Box));
}

// Six always (those past the right edge are simply not seen), and past the
// sixth on at the same spacing as far as the last vertex.
TEST(AxisLabels, LinearLabelsGoOnAcrossAWideClient) {
    struct Case {
        int32_t width;
        size_t count;
        const char* lastText;
    };
    const Case cases[] = {{0, 6, "5000"},     {100, 6, "5000"},    {800, 6, "5000"},  {868, 6, "5000"},
                          {1040, 6, "5000"},  {1042, 7, "6000"},  {1900, 12, "11000"}, {3000, 18, "17000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const auto labels = LayoutAxisLabels(SetupOf(c.width, 300, 1, 1));
        ASSERT_EQ(labels.size(), c.count);
        EXPECT_EQ(labels.back().Text, c.lastText);
        for (size_t k = 0; k < labels.size(); ++k) EXPECT_EQ(labels[k].Box.left, -20 + 170 * static_cast<int32_t>(k));
        // The last one stands on a vertex of the row: its centre at or left of the last vertex.
        if (c.count > 6) {
            EXPECT_LE(CentreOf(labels.back().Box), 10 + 2 * ((c.width - 20) / 2 - 1));
        }
    }
    const auto narrow = LayoutAxisLabels(SetupOf(1900, 300, 0, 0));
    EXPECT_EQ(narrow.back().Text, "5500");
}

LabelSetup LogSetupOf(int32_t width) {
    LabelSetup setup = SetupOf(width, 600, 0, 1);
    setup.FrequencyScale = LogScale;
    return setup;
}

TEST(AxisLabels, LogLabelsStandOnTheirFrequencies) {
    // 800 pixels: 390 vertices, three decades over x = 10 to 788.
    const auto labels = LayoutAxisLabels(LogSetupOf(800));
    ASSERT_EQ(TextsOf(labels),
              (std::vector<std::string>{"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}));
    const double hz[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    for (size_t k = 0; k < labels.size(); ++k) {
        const double x = 10.0 + 778.0 * std::log10(hz[k] / 20.0) / 3.0;
        EXPECT_NEAR(CentreOf(labels[k].Box), x, 1.0) << labels[k].Text;
        EXPECT_EQ(labels[k].Format, LabelCenter);
        EXPECT_EQ(labels[k].Box.right - labels[k].Box.left, 60);
        EXPECT_EQ(labels[k].Box.top, 580);
        EXPECT_EQ(labels[k].Box.bottom, 0);
    }
    // The wide spectrum does not move them, nor the mode.
    LabelSetup narrow = LogSetupOf(800);
    narrow.LargeSpectrum = 0;
    narrow.WorkMode = 1;
    EXPECT_EQ(TextsOf(LayoutAxisLabels(narrow)), TextsOf(labels));
}

TEST(AxisLabels, NarrowLogAxesLeaveOutTheTwosThenTheFives) {
    struct Case {
        int32_t width;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {3840, {"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}},
        {342, {"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}},
        {320, {"20", "50", "100", "500", "1k", "5k", "10k"}},
        {200, {"20", "100", "1k", "10k"}},
        {120, {"20", "1k", "10k"}},
        {40, {"20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const auto labels = LayoutAxisLabels(LogSetupOf(c.width));
        EXPECT_EQ(TextsOf(labels), c.texts);
        for (size_t k = 1; k < labels.size(); ++k)
            EXPECT_GE(CentreOf(labels[k].Box) - CentreOf(labels[k - 1].Box), 20) << labels[k].Text;
    }
    EXPECT_TRUE(LayoutAxisLabels(LogSetupOf(21)).empty()) << "no row, no axis";
}

// At 144 DPI the log axis's labels are half as wide again: a width that holds
// all ten at 96 DPI leaves some out, and the boxes and strip grow as the linear ones do.
TEST(AxisLabels, HighDpiLogAxesLeaveOutMoreForTheLargerText) {
    LabelSetup high = LogSetupOf(342);
    high.Dpi = 144;
    const auto labels = LayoutAxisLabels(high);
    EXPECT_LT(labels.size(), LayoutAxisLabels(LogSetupOf(342)).size());
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0].Text, "20");
    for (const AxisLabel& label : labels) {
        EXPECT_EQ(label.Box.right - label.Box.left, 90);
        EXPECT_EQ(label.Box.top, 570);
    }
}

TEST(AxisLabels, SpacingIsMultipliedBeforeItIsDivided) {
    // 8192 x 2 x 500 / 48000 = 170.67: 170 when multiplied first (dividing first
    // gives 0), at every transform size; six labels at least, up to x 788.
    LabelSetup setup = SetupOf(800, 600, 1, 0);
    setup.FftSize = 4096;
    const auto labels = LayoutAxisLabels(setup);
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[5].Box.left, -20 + 5 * 170);
}

// The linear axis's labels stand 170 pixels apart at every transform size,
// each as many hertz apart as 85.3 of its bins span.
TEST(AxisLabels, LinearLabelsFollowTheTransformSize) {
    struct Case {
        int32_t Size;
        int32_t Large;
        const char* Second;
    };
    const Case cases[] = {{8192, 0, "500"},  {16384, 0, "250"}, {32768, 0, "125"}, {4096, 0, "1000"},
                          {8192, 1, "1000"}, {16384, 1, "500"}, {32768, 1, "250"}, {4096, 1, "2000"}};
    for (const Case& c : cases) {
        LabelSetup setup = SetupOf(800, 600, 1, c.Large);
        setup.FftSize = c.Size;
        const auto labels = LayoutAxisLabels(setup);
        ASSERT_GE(labels.size(), 6u) << c.Size;
        EXPECT_EQ(labels[1].Text, c.Second) << c.Size << " wide " << c.Large;
        EXPECT_EQ(CentreOf(labels[1].Box), 10 + 170) << c.Size;
    }
}

TEST(AxisLabels, DegenerateRatesGiveNoLabelsRatherThanADivisionByZero) {
    LabelSetup time = SetupOf(800, 600, 2, 0);
    time.SampleRate = 0;
    EXPECT_TRUE(LayoutAxisLabels(time).empty());
    LabelSetup frequency = SetupOf(800, 600, 1, 0);
    frequency.SampleRate = 0;
    EXPECT_TRUE(LayoutAxisLabels(frequency).empty());
}

// The spectrogram's rows are labelled with their age about every 100 pixels,
// whatever the step: at 5.86 rows a second 20 s are 117 rows, at 46.9 two
// seconds are 94. Row r of the history stands RowBottom + r pixels above the
// bottom edge; the labels go no higher than the rows nor into the text lines.
TEST(AxisLabels, SpectrogramTimeLabelsFollowTheRowStep) {
    struct Case {
        int32_t Step;
        int32_t RowCount;
        int32_t Seconds;
        std::vector<std::string> Texts;
        int32_t TextBottom = 0;   // where the overlay's lines end, when they reach below 100
    };
    const Case cases[] = {
        {8192, 560, 20, {"0 s", "-20 s", "-40 s", "-60 s", "-80 s"}},
        {8192, 560, 20, {"0 s", "-20 s", "-40 s", "-60 s"}, 140},
        {4096, 560, 10, {"0 s", "-10 s", "-20 s", "-30 s", "-40 s"}},
        {2048, 560, 5, {"0 s", "-5 s", "-10 s", "-15 s", "-20 s"}},
        {1024, 560, 2, {"0 s", "-2 s", "-4 s", "-6 s", "-8 s", "-10 s"}},
        {1024, 150, 2, {"0 s", "-2 s"}},
    };
    for (const Case& c : cases) {
        LabelSetup setup = SetupOf(800, 600, SpectrogramMode, 1);
        setup.RowStepSamples = c.Step;
        setup.RowCount = c.RowCount;
        setup.TextBottom = c.TextBottom;
        EXPECT_EQ(SecondsPerTimeLabel(setup), c.Seconds) << c.Step;
        std::vector<std::string> times;
        const std::vector<AxisLabel> labels = LayoutAxisLabels(setup);
        for (const AxisLabel& label : labels) {
            if (label.Text.back() != 's') continue;
            for (const AxisLabel& other : labels) {
                // A frequency label's box is open downward (its bottom above its top).
                const int32_t otherBottom = other.Box.bottom > other.Box.top ? other.Box.bottom : 1 << 30;
                const bool apart = other.Text.back() == 's' || other.Box.top >= label.Box.bottom ||
                                   otherBottom <= label.Box.top || other.Box.left >= label.Box.right ||
                                   other.Box.right <= label.Box.left;
                EXPECT_TRUE(apart) << label.Text << " covers the frequency label " << other.Text;
            }
            times.push_back(label.Text);
            const int32_t seconds = label.Text == "0 s" ? 0 : -std::stoi(label.Text);
            const double row = seconds * 48000.0 / c.Step;
            // "0 s" stands on row 0, above the frequency labels' strip.
            if (seconds == 0) EXPECT_EQ(label.Box.bottom, 600 - 20) << label.Text;
            else EXPECT_NEAR((label.Box.top + label.Box.bottom) / 2.0, 600 - 20 - row, 0.5) << label.Text;
            EXPECT_LT(label.Box.right, 80) << "at the left edge: " << label.Text;
            EXPECT_GE(label.Box.top, std::max(100, c.TextBottom)) << "below the text lines: " << label.Text;
        }
        EXPECT_EQ(times, c.Texts) << c.Step;
    }
    // Neither the waterfall nor the oscilloscope has them.
    for (const int32_t mode : {WaterfallMode, OscilloscopeMode}) {
        LabelSetup setup = SetupOf(800, 600, mode, 1);
        setup.RowCount = 560;
        for (const AxisLabel& label : LayoutAxisLabels(setup)) EXPECT_EQ(label.Text.find(" s"), std::string::npos);
    }
}

TEST(AxisLabels, CurrentSetupReadsTheProgramState) {
    WindowDisplay window;
    window.ClientRect = {0, 0, 640, 480};
    window.Dpi = 144;
    App.WorkMode = 2;
    App.LargeSpectrum = 0;
    const LabelSetup setup = CurrentLabelSetup(window);
    EXPECT_EQ(setup.ClientRect.right, 640);
    EXPECT_EQ(setup.ClientRect.bottom, 480);
    EXPECT_EQ(setup.WorkMode, 2);
    EXPECT_EQ(setup.LargeSpectrum, 0);
    EXPECT_EQ(setup.FrequencyScale, 0);
    EXPECT_EQ(setup.FftSize, 8192);
    EXPECT_EQ(setup.SampleRate, 48000);
    EXPECT_EQ(setup.XStep, 2);
    EXPECT_EQ(setup.Dpi, 144);
    EXPECT_EQ(setup.RowCount, window.RowCount);
    EXPECT_EQ(setup.RowStepSamples, App.HistoryRowStep.load());
    App.WorkMode = 1;
    App.LargeSpectrum = 1;
}

}  // namespace
