// History is sized, zeroed and released only together with a new epoch, so rows
// kept from before can never be drawn over levels they no longer match.

#include "render/rows/RowHistory.h"
#include "state/AppState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>


namespace {

bool AllZero() {
    return std::all_of(App.History.begin(), App.History.end(), [](int32_t v) { return v == 0; });
}

}  // namespace

TEST(RowHistory, EveryChangeMovesTheEpochOnAndLeavesTheLevelsItPromises) {
    struct Step {
        std::string name;
        std::function<void()> act;
        size_t size;   // entries afterwards
    };
    App.RowCount = 3;
    const size_t rows = 3 * size_t(App.HistoryRowLength);
    const Step steps[] = {
        {"size", SizeHistory, rows},
        {"clear", ClearHistory, rows},
        {"size at a new row count", [] { App.RowCount = 5; SizeHistory(); }, 5 * size_t(App.HistoryRowLength)},
        {"clear again", ClearHistory, 5 * size_t(App.HistoryRowLength)},
        {"release", ReleaseHistory, 0},
        {"clear while empty", ClearHistory, 0},
    };
    for (const Step& step : steps) {
        std::fill(App.History.begin(), App.History.end(), 7);
        const uint32_t before = RowsEpoch();
        step.act();
        EXPECT_NE(RowsEpoch(), before) << step.name;
        EXPECT_EQ(App.History.size(), step.size) << step.name;
        EXPECT_TRUE(AllZero()) << step.name;
    }
    EXPECT_EQ(App.History.capacity(), 0u) << "release gives the memory back";
}
