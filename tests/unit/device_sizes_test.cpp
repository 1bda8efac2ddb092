/*
 * Checks the arithmetic that turns a window's size into a row layout: how many rows fit the
 * height, how many vertices fit the width, and which rectangle a device reset takes. The first
 * tests feed plain numbers to the pure functions. The later ones go through WindowDisplay, whose
 * client rectangle, row count and history CurrentRowSetup gathers into one RowSetup, with the
 * transform size coming from the shared App.
 */
#include "render/setup/DisplaySetup.h"
#include "render/core/device/DeviceSizes.h"
#include "render/core/RowLayout.h"
#include "state/AppState.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(DeviceSizes, RowsAreNineTenthsOfTheHeightWithinTheTable) {
    struct Case {
        int32_t height, rows;
    };
    // The product is rounded down: 599 gives 539.1 and so 539 rows, 2275 gives 2047.5 and so 2047.
    // Negative heights give 0, and INT_MAX must reach the 2048 limit although nine times it does
    // not fit in 32 bits.
    const Case cases[] = {
        {600, 540}, {700, 630}, {1080, 972}, {599, 539}, {9, 8}, {1, 0}, {0, 0}, {-5, 0},
        {2275, 2047}, {2276, 2048},   // 2276 fills the table exactly
        {2277, 2048}, {2300, 2048}, {100000, 2048}, {INT_MAX, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(RowCountFor(c.height), c.rows);
    }
}

// The rows' place in the client area, which the labels, the pointer's readout
// and the picture cache all read from the one header.
TEST(DeviceSizes, RowsStartTenPixelsInTwoPixelsApart) {
    EXPECT_EQ(RowLeft, 10);
    EXPECT_EQ(RowStep, 2);
    EXPECT_EQ(RowBottom, 20);
}

TEST(DeviceSizes, VerticesPerRowStayWithinAHistoryRow) {
    struct Case {
        int32_t width, fftSize, vertices;
    };
    // The count is the width less 20, halved and rounded down, then held between 0 and fftSize. So
    // 801 gives 781 / 2 = 390, and 16404 gives exactly 8192, the last width before the limit cuts
    // in.
    const Case cases[] = {
        {800, 8192, 390}, {1000, 8192, 490}, {1920, 8192, 950}, {801, 8192, 390},
        {24, 8192, 2}, {23, 8192, 1}, {22, 8192, 1}, {21, 8192, 0}, {20, 8192, 0},
        {19, 8192, 0}, {0, 8192, 0}, {-100, 8192, 0},   // never negative
        {16404, 8192, 8192}, {16406, 8192, 8192}, {40000, 8192, 8192},   // never past a row
        {16404, 4096, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " / " << c.fftSize);
        EXPECT_EQ(VerticesPerRowFor(c.width, c.fftSize), c.vertices);
    }
}

TEST(DeviceSizes, AResetFollowsTheWindowOnlyWhenWindowed) {
    struct Case {
        const char* what;
        bool windowed;
        uint32_t madeWidth, madeHeight;
        IntRect window, expected;
    };
    // When windowed, the window's rectangle comes back unchanged, even an empty one. In full
    // screen it is ignored and the result runs from 0, 0 to the made width and height.
    const Case cases[] = {
        {"windowed, resized", true, 800, 600, {0, 0, 1024, 700}, {0, 0, 1024, 700}},
        {"windowed, minimised to nothing", true, 800, 600, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"full screen, a framed client area", false, 1280, 1024, {0, 0, 1264, 985}, {0, 0, 1280, 1024}},
        {"full screen, a client area larger than the mode", false, 1024, 768, {0, 0, 2048, 768},
         {0, 0, 1024, 768}},
        {"full screen, the client area is the screen", false, 1920, 1080, {0, 0, 1920, 1080},
         {0, 0, 1920, 1080}},
        {"full screen, an empty client area", false, 1280, 1024, {0, 0, 0, 0}, {0, 0, 1280, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IntRect r = ResetClientRect(c.windowed, c.madeWidth, c.madeHeight, c.window);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST(DeviceSizes, VerticesPerRowReadsTheClientRectangle) {
    WindowDisplay window;
    window.ClientRect = {0, 0, 800, 600};
    EXPECT_EQ(VerticesPerRow(window), 390);
    window.ClientRect = {100, 0, 1100, 700};   // width from left to right
    EXPECT_EQ(VerticesPerRow(window), 490);
    // 12 less 20 is negative, so the count stops at 0.
    window.ClientRect = {0, 0, 12, 600};
    EXPECT_EQ(VerticesPerRow(window), 0);
}

// Two windows of one program (the saver's monitors) share the settings and
// each lays its rows out at its own size, in its own History's epoch: a clear
// of one moves no epoch of the other's.
TEST(DeviceSizes, EachWindowsRowsFollowItsOwnAreaAndHistory) {
    WindowDisplay first, second;
    first.ClientRect = {0, 0, 1024, 768};
    first.RowCount = RowCountFor(768);
    second.ClientRect = {0, 0, 800, 600};
    second.RowCount = RowCountFor(600);
    first.History.Size(first.RowCount, App.FftSize);
    second.History.Size(second.RowCount, App.FftSize);
    // Read after both histories are sized and before the first is cleared, so the comparison below
    // sees only the effect of that clear.
    const uint32_t secondEpoch = CurrentRowSetup(second).Epoch;
    first.History.Clear();
    const RowSetup a = CurrentRowSetup(first);
    const RowSetup b = CurrentRowSetup(second);
    EXPECT_EQ(a.Vertices, VerticesPerRowFor(1024, App.FftSize));
    EXPECT_EQ(b.Vertices, VerticesPerRowFor(800, App.FftSize));
    EXPECT_EQ(a.RowCount, RowCountFor(768));
    EXPECT_EQ(b.RowCount, RowCountFor(600));
    EXPECT_EQ(a.ClientRect.right, 1024);
    EXPECT_EQ(b.ClientRect.bottom, 600);
    EXPECT_EQ(b.Epoch, secondEpoch);
    // The modes come from the shared settings, so the two setups are compared with each other and
    // not with fixed values.
    EXPECT_EQ(a.WorkMode, b.WorkMode);
    EXPECT_EQ(a.ColorMode, b.ColorMode);
}

}  // namespace
