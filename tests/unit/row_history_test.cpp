// History is sized, zeroed and released only together with a new epoch, so rows
// kept from before can never be drawn over levels they no longer match; each
// window's History is its own.

#include "render/setup/WindowDisplay.h"
#include "render/rows/RowHistory.h"
#include "state/AppState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>


namespace {

bool AllZero(const CRowHistory& history) {
    return std::all_of(history.Levels().begin(), history.Levels().end(), [](int32_t v) { return v == 0; });
}

}  // namespace

TEST(RowHistory, EveryChangeMovesTheEpochOnAndLeavesTheLevelsItPromises) {
    struct Step {
        std::string name;
        std::function<void(CRowHistory&)> act;
        size_t size;   // entries afterwards
    };
    const int32_t fft = App.HistoryRowLength;
    const size_t rows = 3 * size_t(fft);
    const Step steps[] = {
        {"size", [fft](CRowHistory& h) { h.Size(3, fft); }, rows},
        {"clear", [](CRowHistory& h) { h.Clear(); }, rows},
        {"size at a new row count", [fft](CRowHistory& h) { h.Size(5, fft); }, 5 * size_t(fft)},
        {"clear again", [](CRowHistory& h) { h.Clear(); }, 5 * size_t(fft)},
        {"release", [](CRowHistory& h) { h.Release(); }, 0},
        {"clear while empty", [](CRowHistory& h) { h.Clear(); }, 0},
    };
    CRowHistory history;
    for (const Step& step : steps) {
        std::fill(history.Levels().begin(), history.Levels().end(), 7);
        const uint32_t before = history.Epoch();
        step.act(history);
        EXPECT_NE(history.Epoch(), before) << step.name;
        EXPECT_EQ(history.Levels().size(), step.size) << step.name;
        EXPECT_TRUE(AllZero(history)) << step.name;
    }
    EXPECT_EQ(history.Levels().capacity(), 0u) << "release gives the memory back";
}

// The saver's windows each keep a History: a clear or release of one leaves the
// other's levels and epoch as they were.
TEST(RowHistory, OneWindowsChangesLeaveAnothersRowsAlone) {
    CRowHistory first, second;
    first.Size(3, App.FftSize);
    second.Size(4, App.FftSize);
    std::fill(second.Levels().begin(), second.Levels().end(), 9);
    const uint32_t epoch = second.Epoch();
    first.Clear();
    first.Release();
    EXPECT_EQ(second.Epoch(), epoch);
    EXPECT_EQ(second.Levels().size(), 4 * size_t(App.FftSize));
    EXPECT_TRUE(std::all_of(second.Levels().begin(), second.Levels().end(), [](int32_t v) { return v == 9; }));
}

// A window's display as its renderer starts it: the program's start values of
// the rows and the text scale, nothing laid out, no History.
TEST(WindowDisplay, StartsWithTheDocumentedValues) {
    const WindowDisplay display;
    EXPECT_EQ(display.RowCount, 600);
    EXPECT_EQ(display.Dpi, BaseDpi);
    EXPECT_EQ(display.ClientRect.Width(), 0);
    EXPECT_EQ(display.ClientRect.Height(), 0);
    EXPECT_TRUE(display.History.Levels().empty());
}
