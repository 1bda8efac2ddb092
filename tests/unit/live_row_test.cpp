// The live row stands for the ring's newest row from its take until the next
// history row, shows the levels that row would show from the same line on
// either axis, and owes a frame only when what it draws changes: a whole pixel
// of the waterfall's curve, a colour step of the spectrogram's row.

#include "render/rows/LiveRow.h"

#include "render/rows/VertexBins.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t Rows = 4;
constexpr int32_t Vertices = 390;
constexpr uint32_t Epoch = 100;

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

void PublishLiveLine(const std::vector<float>& line) { ASSERT_TRUE(App.Analysis.PublishLive(line.data(), 4096, 1.0f)); }

class LiveRowTest : public testing::TestWithParam<int32_t> {
protected:
    void SetUp() override {
        App.Analysis.Size();
        History.assign(size_t(Rows) * size_t(App.FftSize), 0);
        ring = RowRing{};
        // The ring holds the setup's rows once a history row has been pushed.
        const std::vector<float> zeros(size_t(App.FftSize), 0.0f);
        PushRow(ring, RowsFor(WaterfallMode, GetParam()), zeros.data(), History);
    }
    void TearDown() override { App.Analysis.EmptySpectrumAndLiveLines(); }

    RowRing ring;
    std::vector<int32_t> History;
    CLiveRow live;
};

TEST_P(LiveRowTest, StandsForTheNewestRowUntilTheNextHistoryRowWithItsLevels) {
    const RowSetup setup = RowsFor(WaterfallMode, GetParam());
    EXPECT_EQ(live.Levels(ring, setup), nullptr) << "a live row before any was taken";

    const std::vector<float> line = Line(200);
    PublishLiveLine(line);
    ASSERT_TRUE(live.Take(App.Analysis, ring, setup, History));
    const int32_t* levels = live.Levels(ring, setup);
    ASSERT_NE(levels, nullptr);
    const std::vector<int32_t> shown(levels, levels + Vertices);

    // The same line as a history row shows the same levels.
    RowRing other = ring;
    std::vector<int32_t> history = History;
    PushRow(other, setup, line.data(), history);
    const int32_t* asHistory = ShownLevels(other, setup, history, 0);
    EXPECT_EQ(shown, std::vector<int32_t>(asHistory, asHistory + Vertices));

    // Taken again unchanged, it owes no frame.
    App.Analysis.PublishLive(Line(200).data(), 4096, 1.0f);
    AppOutput().LiveCurrent = 1;
    EXPECT_FALSE(live.Take(App.Analysis, ring, setup, History));
    EXPECT_NE(live.Levels(ring, setup), nullptr);

    // The next history row takes row 0 back.
    PushRow(ring, setup, line.data(), History);
    EXPECT_EQ(live.Levels(ring, setup), nullptr);
}

TEST_P(LiveRowTest, ALiveRowOlderThanTheNewestHistoryRowIsNotTaken) {
    const RowSetup setup = RowsFor(WaterfallMode, GetParam());
    PublishLiveLine(Line(300));
    const std::vector<float> row = Line(100);
    App.Analysis.PublishSpectrum(row.data(), 4096, BlockPeak{}, 1.0f);
    EXPECT_FALSE(live.Take(App.Analysis, ring, setup, History));
    EXPECT_EQ(live.Levels(ring, setup), nullptr);
}

TEST_P(LiveRowTest, NothingIsTakenInTheOscilloscopeOrForAnotherEpoch) {
    PublishLiveLine(Line(300));
    EXPECT_FALSE(live.Take(App.Analysis, ring, RowsFor(OscilloscopeMode, GetParam()), History));
    RowSetup moved = RowsFor(WaterfallMode, GetParam());
    moved.Epoch = Epoch + 1;
    EXPECT_FALSE(live.Take(App.Analysis, ring, moved, History));
    // Taken, then the epoch moves on (a clear): it stands no longer.
    ASSERT_TRUE(live.Take(App.Analysis, ring, RowsFor(SpectrogramMode, GetParam()), History));
    EXPECT_EQ(live.Levels(ring, moved), nullptr);
}

// A live row that differs from the row on screen below a pixel (3 LSB of noise
// moves the waterfall's curve by a few levels of 1024 a pixel) owes no frame on
// either axis; one whole pixel does.
TEST_P(LiveRowTest, OwesAFrameOnlyForAWholePixelOfTheWaterfallsCurve) {
    const RowSetup setup = RowsFor(WaterfallMode, GetParam());
    // Whole pixels everywhere, so that a few levels more cross no pixel's edge.
    std::vector<float> line(size_t(App.FftSize), 5.0f * 1024.0f);
    line[200] = 40.0f * 1024.0f;
    PublishLiveLine(line);
    ASSERT_TRUE(live.Take(App.Analysis, ring, setup, History));
    for (size_t i = 0; i < line.size(); i += 3) line[i] += 300.0f;
    PublishLiveLine(line);
    EXPECT_FALSE(live.Take(App.Analysis, ring, setup, History)) << "the curve moved less than a pixel";
    line[200] += 1024.0f;
    PublishLiveLine(line);
    EXPECT_TRUE(live.Take(App.Analysis, ring, setup, History)) << "the peak rose by a pixel";
}

// Two windows' scenes (the saver's monitors, of other widths) take the same
// published live row, each for its own ring: one's take leaves it for the
// other, and each shows it at its own vertices.
TEST_P(LiveRowTest, EveryWindowTakesTheSameLiveRowForItself) {
    const RowSetup setup = RowsFor(SpectrogramMode, GetParam());
    RowSetup narrow = setup;
    narrow.Vertices = 290;
    narrow.Bins = BinsKeptFor(narrow.Vertices, App.FftSize);
    narrow = BoundedSetup(narrow);
    RowRing otherRing;
    std::vector<int32_t> otherHistory(History.size(), 0);
    PushRow(otherRing, narrow, std::vector<float>(size_t(App.FftSize), 0.0f).data(), otherHistory);
    CLiveRow other;

    const std::vector<float> line = Line(120);
    PublishLiveLine(line);
    ASSERT_TRUE(live.Take(App.Analysis, ring, setup, History));
    ASSERT_TRUE(other.Take(App.Analysis, otherRing, narrow, otherHistory)) << "the first take left it there";
    const auto levels = [](const int32_t* shown, const RowSetup& at) {
        return shown ? std::vector<int32_t>(shown, shown + at.Vertices) : std::vector<int32_t>{};
    };
    // What the same line shows once pushed as a history row into those rows.
    const auto asHistoryRow = [&](RowRing rows, const RowSetup& at, std::vector<int32_t> history) {
        PushRow(rows, at, line.data(), history);
        return levels(ShownLevels(rows, at, history, 0), at);
    };
    EXPECT_EQ(levels(live.Levels(ring, setup), setup), asHistoryRow(ring, setup, History));
    EXPECT_EQ(levels(other.Levels(otherRing, narrow), narrow), asHistoryRow(otherRing, narrow, otherHistory));
}

INSTANTIATE_TEST_SUITE_P(Axes, LiveRowTest, testing::Values(LinearScale, LogScale),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return std::string(info.param == LogScale ? "Log" : "Linear");
                         });

}  // namespace

namespace {

// Row 0 drawn from two rows of levels, equal but at vertex 5 (or at vertex 0,
// which is drawn at a fixed level).
struct LookCase {
    const char* What;
    RowMode Mode;
    int32_t Vertex;
    int32_t Before;
    int32_t Now;
    bool Same;
};

// The spectrogram's red scheme at levels 1000 to 1059 is 0x7C3E3E, at 1060 to
// 1122 one step brighter in red (0x7D3E3E), at 1123 one more in every channel.
const LookCase LookCases[] = {
    {"waterfall, noise of a few levels", RowMode::Waterfall, 5, 0, 3, true},
    {"waterfall, below a pixel", RowMode::Waterfall, 5, 100, 500, true},
    {"waterfall, below a pixel two pixels up", RowMode::Waterfall, 5, 2000, 2500, true},
    {"waterfall, by one pixel", RowMode::Waterfall, 5, 100, 1124, false},
    {"waterfall, over the half-pixel where the curve's pixel changes", RowMode::Waterfall, 5, 500, 530, false},
    {"waterfall, down by one pixel", RowMode::Waterfall, 5, 5000, 3900, false},
    {"waterfall, vertex 0", RowMode::Waterfall, 0, 0, 100000, true},
    {"spectrogram, below a colour step", RowMode::Spectrogram, 5, 1000, 1059, true},
    {"spectrogram, by one colour step of one channel", RowMode::Spectrogram, 5, 1059, 1060, false},
    {"spectrogram, by one colour step of every channel", RowMode::Spectrogram, 5, 1122, 1123, false},
    {"spectrogram, what would be a pixel of the waterfall, in one colour", RowMode::Spectrogram, 5, 100000, 101024, true},
    {"spectrogram, above the brightest colour", RowMode::Spectrogram, 5, 2000000, 3000000, true},
    {"spectrogram, from nothing to a level of 1", RowMode::Spectrogram, 5, 0, 1, false},
    {"spectrogram, vertex 0", RowMode::Spectrogram, 0, 0, 100000, true},
};

class DrawsTheSameTest : public testing::TestWithParam<LookCase> {};

TEST_P(DrawsTheSameTest, ComparesRowZeroAtTheResolutionItIsDrawnAt) {
    const LookCase& c = GetParam();
    std::vector<int32_t> before(size_t(Vertices), 700), now(size_t(Vertices), 700);
    before[size_t(c.Vertex)] = c.Before;
    now[size_t(c.Vertex)] = c.Now;
    EXPECT_EQ(DrawsTheSame(before.data(), now.data(), Vertices, c.Mode, RedScheme), c.Same) << c.What;
    EXPECT_EQ(DrawsTheSame(now.data(), before.data(), Vertices, c.Mode, RedScheme), c.Same) << c.What << ", reversed";
}

INSTANTIATE_TEST_SUITE_P(Looks, DrawsTheSameTest, testing::ValuesIn(LookCases));

}  // namespace
