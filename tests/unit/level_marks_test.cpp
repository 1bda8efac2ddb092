// Where the dBFS scale's marks go: the waterfall's level labels and lines at
// the heights the curves of those levels reach, as many as the text leaves room
// for, and the spectrogram's colour key at its size for the DPI.

#include "render/overlay/LevelMarks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The client row a curve at dbfs reaches on a floor floorDepth dB down in an
// 800 x 600 client: 20 px over the bottom, then (level - floor) / -floor of the
// full height of 254000 / 1024 px.
int32_t CurveRow(int32_t dbfs, int32_t floorDepth) {
    const double height = 254000.0 / 1024.0 * (dbfs + floorDepth) / floorDepth;
    return 600 - static_cast<int32_t>(std::lround(20 + height));
}

std::vector<std::string> Texts(const std::vector<AxisLabel>& labels) {
    std::vector<std::string> texts;
    for (const AxisLabel& label : labels) texts.push_back(label.Text);
    return texts;
}

}  // namespace

TEST(LevelMarks, WaterfallLabelsStandOnTheirLevelsEveryStepTheTextLeavesRoomFor) {
    struct Case {
        int32_t FloorDepth, LineHeight, Dpi;
        std::vector<std::string> Texts;
    };
    const Case cases[] = {
        // 20.7 px between 10 dB steps: a 16 px line fits.
        {120, 16, 96, {"0", "-10", "-20", "-30", "-40", "-50", "-60", "-70", "-80", "-90", "-100", "-110", "-120", "dBFS"}},
        // At 144 DPI the line is 24 px: every 20 dB.
        {120, 24, 144, {"0", "-20", "-40", "-60", "-80", "-100", "-120", "dBFS"}},
        // The deepest floor: 10 dB is 15.5 px, so every 20 dB, down to it.
        {160, 16, 96, {"0", "-20", "-40", "-60", "-80", "-100", "-120", "-140", "-160", "dBFS"}},
        // A floor that is no step of 20 dB gets no label of its own.
        {150, 24, 144, {"0", "-20", "-40", "-60", "-80", "-100", "-120", "-140", "dBFS"}},
        {40, 16, 96, {"0", "-10", "-20", "-30", "-40", "dBFS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "floor -" << c.FloorDepth << ", " << c.Dpi << " DPI");
        const WaterfallLevelMarks marks = LayoutWaterfallLevels({{0, 0, 800, 600}, c.FloorDepth, 390, c.LineHeight, c.Dpi});
        EXPECT_EQ(Texts(marks.Labels), c.Texts);
        ASSERT_EQ(marks.LineRows.size(), c.Texts.size() - 1);
        for (size_t i = 0; i < marks.LineRows.size(); ++i) {
            const int32_t dbfs = std::stoi(c.Texts[i]);
            EXPECT_EQ(marks.LineRows[i], CurveRow(dbfs, c.FloorDepth)) << dbfs;
            // Each label stands on its line, clear of the one below.
            EXPECT_EQ(marks.Labels[i].Box.bottom, marks.LineRows[i]);
            if (i > 0) {
                EXPECT_GE(marks.Labels[i].Box.top, marks.Labels[i - 1].Box.bottom);
            }
        }
        EXPECT_EQ(marks.LineLeft, 10);
        EXPECT_EQ(marks.LineRight, 10 + 2 * 389);
    }
}

TEST(LevelMarks, TheColourKeyScalesWithTheDpiAndNamesItsEnds) {
    const auto sevenEach = [](const std::string& text) { return 7 * static_cast<int32_t>(text.size()); };
    struct Case {
        int32_t Dpi, LineHeight;
        IntRect Box;
    };
    const Case cases[] = {
        {96, 16, {748, 108, 760, 228}},    // 12 x 120, 40 px clear of the right edge
        {144, 24, {722, 112, 740, 292}},   // 18 x 180, 60 px clear
    };
    for (const Case& c : cases) {
        const ColourKey key = LayoutColourKey({{0, 0, 800, 600}, 130, 390, c.LineHeight, c.Dpi}, 100, sevenEach);
        EXPECT_EQ(key.Box.left, c.Box.left) << c.Dpi;
        EXPECT_EQ(key.Box.top, c.Box.top) << c.Dpi;
        EXPECT_EQ(key.Box.right, c.Box.right) << c.Dpi;
        EXPECT_EQ(key.Box.bottom, c.Box.bottom) << c.Dpi;
        ASSERT_EQ(Texts(key.Labels), (std::vector<std::string>{"0 dBFS", "-130 dBFS"}));
        // Beside its ends, right-aligned to its left.
        EXPECT_EQ((key.Labels[0].Box.top + key.Labels[0].Box.bottom) / 2, key.Box.top);
        EXPECT_EQ((key.Labels[1].Box.top + key.Labels[1].Box.bottom) / 2, key.Box.bottom);
        EXPECT_LT(key.Labels[1].Box.right, key.Box.left);
        EXPECT_EQ(key.Labels[1].Box.right - key.Labels[1].Box.left, sevenEach("-130 dBFS"));
    }
}
