#include "render/Labels.h"
#include "state/AppState.h"

#include <gtest/gtest.h>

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

TEST(AxisLabels, FrequencyAxisIgnoresTheWidth) {
    // Six labels always; those past the right edge are simply not seen.
    for (int32_t width : {0, 100, 800, 3000}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(LayoutAxisLabels(SetupOf(width, 300, 1, 1)).size(), 6u);
    }
}

TEST(AxisLabels, SpacingIsMultipliedBeforeItIsDivided) {
    // 4096 x 2 x 500 / 48000 = 85.33: 85 when multiplied first (dividing first gives 0).
    LabelSetup setup = SetupOf(800, 600, 1, 0);
    setup.FftSize = 4096;
    const auto labels = LayoutAxisLabels(setup);
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[5].Box.left, -20 + 5 * 85);
}

TEST(AxisLabels, DegenerateRatesGiveNoLabelsRatherThanADivisionByZero) {
    LabelSetup time = SetupOf(800, 600, 2, 0);
    time.SampleRate = 0;
    EXPECT_TRUE(LayoutAxisLabels(time).empty());
    LabelSetup frequency = SetupOf(800, 600, 1, 0);
    frequency.SampleRate = 0;
    EXPECT_TRUE(LayoutAxisLabels(frequency).empty());
}

TEST(AxisLabels, CurrentSetupReadsTheProgramState) {
    App.ClientRect = {0, 0, 640, 480};
    App.WorkMode = 2;
    App.LargeSpectrum = 0;
    const LabelSetup setup = CurrentLabelSetup();
    EXPECT_EQ(setup.ClientRect.right, 640);
    EXPECT_EQ(setup.ClientRect.bottom, 480);
    EXPECT_EQ(setup.WorkMode, 2);
    EXPECT_EQ(setup.LargeSpectrum, 0);
    EXPECT_EQ(setup.FftSize, 8192);
    EXPECT_EQ(setup.SampleRate, 48000);
    EXPECT_EQ(setup.XStep, 2);
    App.WorkMode = 1;
    App.LargeSpectrum = 1;
    App.ClientRect = {};
}

}  // namespace
