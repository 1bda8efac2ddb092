// The live row stands for the ring's newest row from its take until the next
// history row, shows the levels that row would show from the same line on
// either axis, and owes a frame only when those levels change.

#include "render/rows/LiveRow.h"

#include "analysis/AnalysisOutput.h"
#include "render/rows/VertexBins.h"
#include "state/AppState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t Rows = 4;
constexpr int32_t Vertices = 390;
// Each test's rows are of an epoch of their own, as History's are after every
// clear: nothing taken before stands for them.
uint32_t Epoch = 100;

RowSetup RowsFor(int32_t mode, int32_t scale) {
    RowSetup setup;
    setup.WorkMode = mode;
    setup.RowCount = Rows;
    setup.Vertices = Vertices;
    setup.FftSize = App.FftSize;
    setup.Bins = BinsKeptFor(Vertices, App.FftSize);
    setup.FrequencyScale = scale;
    setup.TransformLength = 4096;
    setup.Epoch = Epoch;
    return BoundedSetup(setup);
}

// A spectrum line with a peak at bin, the rest low and uneven.
std::vector<float> Line(int32_t bin) {
    std::vector<float> line(size_t(App.FftSize));
    for (size_t i = 0; i < line.size(); ++i) line[i] = 1000.0f + 37.0f * float(i % 11) * 1024.0f;
    line[size_t(bin)] = 200000.0f * 1024.0f;
    return line;
}

void PublishLiveLine(const std::vector<float>& line) { ASSERT_TRUE(PublishLive(line.data(), 4096)); }

class LiveRowTest : public testing::TestWithParam<int32_t> {
protected:
    void SetUp() override {
        ++Epoch;
        SizeAnalysisOutput();
        History.assign(size_t(Rows) * size_t(App.FftSize), 0);
        ring = RowRing{};
        // The ring holds the setup's rows once a history row has been pushed.
        const std::vector<float> zeros(size_t(App.FftSize), 0.0f);
        PushRow(ring, RowsFor(WaterfallMode, GetParam()), zeros.data(), History);
    }
    void TearDown() override { EmptySpectrumLine(); }

    RowRing ring;
    std::vector<int32_t> History;
};

TEST_P(LiveRowTest, StandsForTheNewestRowUntilTheNextHistoryRowWithItsLevels) {
    const RowSetup setup = RowsFor(WaterfallMode, GetParam());
    EXPECT_EQ(LiveLevels(ring, setup), nullptr) << "a live row before any was taken";

    const std::vector<float> line = Line(200);
    PublishLiveLine(line);
    ASSERT_TRUE(TakeLiveRow(ring, setup, History));
    const int32_t* live = LiveLevels(ring, setup);
    ASSERT_NE(live, nullptr);
    const std::vector<int32_t> shown(live, live + Vertices);

    // The same line as a history row shows the same levels.
    RowRing other = ring;
    std::vector<int32_t> history = History;
    PushRow(other, setup, line.data(), history);
    const int32_t* asHistory = ShownLevels(other, setup, history, 0);
    EXPECT_EQ(shown, std::vector<int32_t>(asHistory, asHistory + Vertices));

    // Taken again unchanged, it owes no frame.
    PublishLive(Line(200).data(), 4096);
    App.LiveCurrent = 1;
    EXPECT_FALSE(TakeLiveRow(ring, setup, History));
    EXPECT_NE(LiveLevels(ring, setup), nullptr);

    // The next history row takes row 0 back.
    PushRow(ring, setup, line.data(), History);
    EXPECT_EQ(LiveLevels(ring, setup), nullptr);
}

TEST_P(LiveRowTest, ALiveRowOlderThanTheNewestHistoryRowIsNotTaken) {
    const RowSetup setup = RowsFor(WaterfallMode, GetParam());
    PublishLiveLine(Line(300));
    const std::vector<float> row = Line(100);
    PublishSpectrum(row.data(), 4096, NoPeak);
    EXPECT_FALSE(TakeLiveRow(ring, setup, History));
    EXPECT_EQ(LiveLevels(ring, setup), nullptr);
}

TEST_P(LiveRowTest, NothingIsTakenInTheOscilloscopeOrForAnotherEpoch) {
    PublishLiveLine(Line(300));
    EXPECT_FALSE(TakeLiveRow(ring, RowsFor(OscilloscopeMode, GetParam()), History));
    RowSetup moved = RowsFor(WaterfallMode, GetParam());
    moved.Epoch = Epoch + 1;
    EXPECT_FALSE(TakeLiveRow(ring, moved, History));
    // Taken, then the epoch moves on (a clear): it stands no longer.
    ASSERT_TRUE(TakeLiveRow(ring, RowsFor(SpectrogramMode, GetParam()), History));
    EXPECT_EQ(LiveLevels(ring, moved), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Axes, LiveRowTest, testing::Values(LinearScale, LogScale),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return std::string(info.param == LogScale ? "Log" : "Linear");
                         });

}  // namespace
