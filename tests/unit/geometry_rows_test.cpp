// The row arithmetic and the straightforward rebuild: colours, positions, the
// oscilloscope trigger, scrolling, and the bounds that keep reads and writes inside
// their arrays.

#include "render/core/RowGeometry.h"
#include "state/values/DisplayModes.h"
#include "tests/support/RowsStraight.h"
#include "tests/unit/geometry_memory_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Checks colours, vertices and triggers against numbers worked by hand, calling the row functions
// directly first and then through BuildRowsStraight. The builder takes a RowSetup, one input line
// and a history that it scrolls in place, and MemoryRowStore keeps the vertices and counts the
// writes for each buffer, so a test can tell a skipped buffer from a rewritten one.
// PlanRowDrawsStraight is checked apart, for the order of its draws. The constant here serves both
// as the default distance between history rows and as the length of the oscilloscope input.
constexpr int32_t Fft = 8192;

// The four values are edges, not a size. With the left and top edges at 0 the right and bottom
// edges equal the width and height.
IntRect Client(int32_t width, int32_t height) { return {0, 0, width, height}; }

// The vertex count is passed on its own and not worked out from the client area, so a test can ask
// for counts that do not fit the width, such as 1, 0 or -4. The full widths used here follow
// (width - 20) / 2, which gives 390 for 800 pixels.
RowSetup MakeSetup(int32_t workMode, int32_t colorMode, int32_t rows, int32_t vertices,
               int32_t fftSize = Fft, IntRect client = Client(800, 600)) {
    RowSetup s;
    s.WorkMode = workMode;
    s.ColorMode = colorMode;
    s.RowCount = rows;
    s.Vertices = vertices;
    s.FftSize = fftSize;
    s.ClientRect = client;
    return s;
}

// ---- colours ------------------------------------------------------------------

struct ColourCase {
    const char* what;
    uint32_t got;
    uint32_t expected;
};

TEST(RowColours, WorkedNumbers) {
    // The waterfall values follow from two sums: muted A = v / 1224 + 20 + i / 50 and main B = v /
    // 1224 + 30. For v = 122500 at vertex 100, A = 100.08 + 20 + 2 = 122 (0x7A) and B = 130
    // (0x82). Level 0 does not follow them: it gives 0xFF010101, while level 1 already gives
    // 0xFF1E1414. PackColour truncates, so 254.99 becomes 0xFE and 127.5 becomes 0x7F, and it
    // turns NaN into 0.
    const ColourCase cases[] = {
        {"spectrogram red v=0", SpectrogramColour(0, 0), 0xFF020101},
        {"spectrogram red v=500", SpectrogramColour(500, 0), 0xFF6F3737},
        {"spectrogram red v=1 (vertex 0)", SpectrogramColour(1, 0), 0xFF040202},
        {"waterfall red v=122500 vertex 100", WaterfallColour(122500, 100, 0), 0xFF827A7A},
        {"waterfall v=0", WaterfallColour(0, 300, 1), 0xFF010101},
        {"waterfall v=1 vertex 0", WaterfallColour(1, 0, 0), 0xFF1E1414},
        // The level is limited to 0.5, so the main component saturates at 255.
        {"spectrogram red v=2e9", SpectrogramColour(2000000000, 0), 0xFFFF7F7F},
        // Negative levels (windowed samples past a short transform) count as dark.
        {"spectrogram red v=-40", SpectrogramColour(-40, 0), 0xFF000000},
        // Components past 1 are held at 255: A = 272.4 gives 0xFF, B = 242.4 0xF2.
        {"waterfall green v=260000 vertex 2000", WaterfallColour(260000, 2000, 1), 0xFFFFF2FF},
        {"pack 1/255", PackColour(1.0f / 255.0f, 2.0f / 255.0f, 0.0f), 0xFF010200},
        {"pack holds the range", PackColour(300.0f / 255.0f, 1.0f, -1.0f / 255.0f), 0xFFFFFF00},
        {"pack just inside", PackColour(254.99f / 255.0f, 0.5f, 1.0f / 512.0f), 0xFFFE7F00},
        {"pack NaN and infinities", PackColour(std::nanf(""), INFINITY, -INFINITY), 0xFF00FF00},
    };
    for (const ColourCase& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what << std::hex << ": got 0x" << c.got;
}

// Wide rows: the waterfall's muted channel A = v / 1224 + 20 + i / 50 passes 255
// toward the right edge of a wide client area. It must stay at 255 there, never
// come round to a small value (a near-white curve turning red or dark).
TEST(RowColours, WideWaterfallRowsHoldTheBrightestColour) {
    struct Case {
        int32_t clientWidth, vertex, level, scheme;
        uint32_t expected;
    };
    // In the second row A = 204.2 + 20 + 18 = 242 (0xF2). At vertex 1900 the last term is 38, the
    // sum is 262.2, and the byte is held at 0xFF. The main channel has no vertex term, so it stays
    // at 0xEA in both.
    const Case cases[] = {
        // The worked 1920-pixel row stays below 255 to its last vertex.
        {1920, 939, 260000, RedScheme, 0xFFF2FBFB},
        // 3840 pixels, level 250000: inside the range at vertex 900, past it at 1900.
        {3840, 900, 250000, RedScheme, 0xFFEAF2F2},
        {3840, 1900, 250000, RedScheme, 0xFFEAFFFF},
        {3840, 1909, 260000, GreenScheme, 0xFFFFF2FF},
        {2560, 1269, 260000, BlueScheme, 0xFFFFFFF2},
        // The widest row a history row holds (8192 vertices), at a modest level.
        {16406, 8191, 90000, GreenScheme, 0xFFFF67FF},
    };
    for (const Case& c : cases) {
        const int32_t n = (c.clientWidth - 20) / 2;
        // Guards the index into the row below. A vertex outside the row would read past the
        // vector, so a bad table entry ends the test here.
        ASSERT_LT(c.vertex, n) << c.clientWidth;
        std::vector<int32_t> levels(n, c.level);
        std::vector<LineVertex> row(n);
        // Row 3 with the last argument false takes the muted colours. With true the row would have
        // one solid colour and the channel sums would go unchecked.
        WriteWaterfallRow(row.data(), levels.data(), n, 3, c.scheme, false);
        EXPECT_EQ(row[c.vertex].diffuse, c.expected)
            << c.clientWidth << " px, vertex " << c.vertex << std::hex << ": got 0x" << row[c.vertex].diffuse;
        // Along a row of one level the muted channels only ever grow.
        const int shift = c.scheme == RedScheme ? 8 : 16;   // a muted channel of the scheme
        // Starts at 2 so that vertex 0 takes no part: its level is replaced by 1 and does not
        // belong to a row of one level. The shift binds tighter than the mask, so each side is a
        // single channel byte. The assertion stops at the first drop instead of reporting
        // thousands of vertices.
        for (int32_t i = 2; i < n; ++i)
            ASSERT_GE(row[i].diffuse >> shift & 0xFF, row[i - 1].diffuse >> shift & 0xFF)
                << c.clientWidth << " px, vertex " << i;
    }
}

TEST(RowColours, SchemesSwapTheMainComponent) {
    struct Scheme {
        int32_t colorMode;
        uint32_t solid, spectrogram500, waterfall122500;
    };
    // The scheme decides which byte carries the main component, and the other two bytes stay
    // equal: 0x6F moves from the red to the green to the blue place while 0x37 fills the rest.
    const Scheme schemes[] = {
        {0, 0xFFB20000, 0xFF6F3737, 0xFF827A7A},
        {1, 0xFF00B200, 0xFF376F37, 0xFF7A827A},
        {2, 0xFF0000B2, 0xFF37376F, 0xFF7A7A82},
        {7, 0xFF0000B2, 0xFF37376F, 0xFF7A7A82},   // anything else is blue
        {-1, 0xFF0000B2, 0xFF37376F, 0xFF7A7A82},
    };
    for (const Scheme& s : schemes) {
        const int32_t scheme = SchemeOf(s.colorMode);
        EXPECT_EQ(SolidColour(scheme), s.solid) << s.colorMode;
        EXPECT_EQ(SpectrogramColour(500, scheme), s.spectrogram500) << s.colorMode;
        EXPECT_EQ(WaterfallColour(122500, 100, scheme), s.waterfall122500) << s.colorMode;
    }
}

TEST(RowColours, ModesOtherThanOneAndTwoDrawAsSpectrogram) {
    EXPECT_EQ(RowModeOf(0), RowMode::Spectrogram);
    EXPECT_EQ(RowModeOf(1), RowMode::Waterfall);
    EXPECT_EQ(RowModeOf(2), RowMode::Scope);
    EXPECT_EQ(RowModeOf(3), RowMode::Spectrogram);
    EXPECT_EQ(RowModeOf(-5), RowMode::Spectrogram);
}

// Converting a float outside the int32 range is undefined in C++, so LevelOf has to limit it
// first. The limit 2147483520 is 2^31 - 128, the largest float below 2^31; 2147483647 itself has
// no exact float.
TEST(RowLevels, TruncateTowardZeroWithinInt32) {
    EXPECT_EQ(LevelOf(122500.9f), 122500);
    EXPECT_EQ(LevelOf(0.99f), 0);
    EXPECT_EQ(LevelOf(-3.7f), -3);
    EXPECT_EQ(LevelOf(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(LevelOf(1e20f), 2147483520);
    EXPECT_EQ(LevelOf(-std::numeric_limits<float>::infinity()), -2147483520);
}

// ---- row vertices ---------------------------------------------------------------

TEST(RowVertices, WaterfallWorkedVertex) {
    std::vector<int32_t> levels(200, 0);
    levels[100] = 122500;
    std::vector<LineVertex> row(200);
    WriteWaterfallRow(row.data(), levels.data(), 200, 5, 0, false);
    // Each row is shifted by one in x and y: x = 10 + 5 + 2 * 100 = 215 and y = 20 + 5 + 122500 /
    // 1024 = 144.62890625. Dividing by 1024, a power of two, is exact here, so the floats can be
    // compared for equality.
    EXPECT_EQ(row[100].x, 215.0f);
    EXPECT_EQ(row[100].y, 144.62890625f);
    EXPECT_EQ(row[100].z, 0.0f);
    EXPECT_EQ(row[100].diffuse, 0xFF827A7A);
    // Vertex 0 uses the level 1 whatever the history holds.
    EXPECT_EQ(row[0].x, 15.0f);
    EXPECT_EQ(row[0].y, 25.0f + 1.0f / 1024.0f);
    // A silent vertex lies on its row in the dimmest grey.
    EXPECT_EQ(row[1].y, 25.0f);
    EXPECT_EQ(row[1].diffuse, 0xFF010101);
}

TEST(RowVertices, NewestWaterfallRowIsSolid) {
    // The zero level matters here: in an older row it would be drawn in the dimmest grey, but in
    // the newest row it takes the solid colour too. The level still sets the height, as the last
    // check shows for vertex 3.
    const std::vector<int32_t> levels = {9999, 0, 500, 122500, 260000};
    for (int32_t scheme : {0, 1, 2}) {
        std::vector<LineVertex> row(levels.size());
        WriteWaterfallRow(row.data(), levels.data(), 5, 0, scheme, true);
        for (size_t i = 0; i < row.size(); ++i) {
            EXPECT_EQ(row[i].diffuse, SolidColour(scheme)) << i;
            EXPECT_EQ(row[i].x, 10.0f + 2.0f * static_cast<float>(i));
        }
        EXPECT_EQ(row[3].y, 20.0f + 122500.0f / 1024.0f);
    }
}

TEST(RowVertices, SpectrogramRowIsFlat) {
    const std::vector<int32_t> levels = {123, 0, 500, 1};
    std::vector<LineVertex> row(4);
    WriteSpectrogramRow(row.data(), levels.data(), 4, 7, 0);
    // Vertex 0 holds the level 123 but gets the colour of level 1, the same as vertex 3. Unlike a
    // waterfall row, row 7 keeps x at 10 + 2i and moves only in y, to 20 + 7.
    const uint32_t colours[] = {0xFF040202, 0xFF020101, 0xFF6F3737, 0xFF040202};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(row[i].x, 10.0f + 2.0f * static_cast<float>(i));
        EXPECT_EQ(row[i].y, 27.0f);
        EXPECT_EQ(row[i].z, 0.0f);
        EXPECT_EQ(row[i].diffuse, colours[i]) << i;
    }
}

// ---- oscilloscope ---------------------------------------------------------------

TEST(Scope, WorkedLayoutAt800x600) {
    const ScopeLayout layout = ScopeLayoutOf(Client(800, 600));
    // For a height of 600 the baseline is 300 + 20 and the scale is 600 - 40. An offset is sample
    // * scale / 32668, so 16334, half the divisor, gives half the scale, 280.
    EXPECT_EQ(layout.Baseline, 320);
    EXPECT_EQ(layout.Scale, 560);
    EXPECT_EQ(ScopeOffset(16334, 560), 280);
    EXPECT_EQ(ScopeOffset(-16334, 560), -280);
    EXPECT_EQ(ScopeOffset(50, 560), 0);    // truncates toward zero
    EXPECT_EQ(ScopeOffset(-50, 560), 0);
    // A client offset from the origin keeps the baseline 20 above its middle.
    EXPECT_EQ(ScopeLayoutOf({0, 101, 640, 400}).Baseline, 270);
    // A sample times a tall client would pass 2^31 in 32 bits.
    EXPECT_EQ(ScopeOffset(2000000000, 2120), static_cast<int32_t>(2000000000LL * 2120 / 32668));

    std::vector<int32_t> samples(Fft, 0);
    samples[0] = 16334;
    samples[2] = -16334;
    std::vector<LineVertex> trace(390);
    // Vertex k takes sample 2k, so the value at index 2 lands on vertex 1. The offset is
    // subtracted from the baseline: a positive sample gives 320 - 280 = 40 and a negative one 320
    // + 280 = 600.
    WriteTrace(trace.data(), samples.data(), Fft, 390, layout, 0, 0);
    EXPECT_EQ(trace[0].y, 40.0f);
    EXPECT_EQ(trace[1].y, 600.0f);
    EXPECT_EQ(trace[2].y, 320.0f);
    EXPECT_EQ(trace[1].x, 12.0f);
    EXPECT_EQ(trace[1].diffuse, 0xFFB20000);
}

TEST(Scope, TriggerCases) {
    struct Case {
        const char* what;
        std::vector<int32_t> offsets;   // even samples; scale 32668 makes each its own offset
        int32_t count;
        int32_t start;
    };
    // The start is the even sample just before the sign changes, in either direction: offsets 3,
    // 1, -2 change between samples 2 and 4, so the start is 2. A result of 0 can mean a change at
    // once or none found, and the caller cannot tell the two apart.
    const Case cases[] = {
        {"falling after two", {3, 1, -2, -5}, 4, 2},
        {"rising", {-5, -5, 4, 4}, 4, 2},
        {"at once", {5, -1, -1}, 3, 0},
        {"no crossing", {5, 5, 5, 5}, 4, 0},
        {"silence", {0, 0, 0, 0}, 4, 0},
        {"zero counts as non-negative", {-3, -3, 0, 0}, 4, 2},
        {"past the samples reads 0", {-4, -4, -4}, 3, 4},
        {"the search ends at s(2n)", {1, 1, 1, -1}, 3, 4},
        {"and no further", {1, 1, 1, -1}, 2, 0},
    };
    for (const Case& c : cases) {
        // The filler is positive and large, so if odd samples were read, the cases with negative
        // offsets would find false crossings and fail.
        std::vector<int32_t> samples(2 * c.offsets.size(), 777777);   // odd samples are skipped
        for (size_t k = 0; k < c.offsets.size(); ++k) samples[2 * k] = c.offsets[k];
        const int32_t sampleCount = static_cast<int32_t>(samples.size()) - 1;   // drop the last odd one
        EXPECT_EQ(FindTrigger(samples.data(), sampleCount, c.count, 32668), c.start) << c.what;
    }
    // Slightly positive and slightly negative samples both truncate to a 0 offset.
    const std::vector<int32_t> quiet = {50, 0, -50, 0, 58, 0, -58};
    // The sign is taken from the scaled offset, not from the sample: 58 * 560 / 32668 is 0.99 and
    // becomes 0. Comparing raw samples would let noise smaller than one pixel move the trace.
    EXPECT_EQ(FindTrigger(quiet.data(), 7, 4, 560), 0);
    // The trigger the worked offsets give, through a real scale.
    const std::vector<int32_t> worked = {176, 9, 59, 9, -117};   // offsets 3, 1, -2 at 560
    EXPECT_EQ(FindTrigger(worked.data(), 5, 3, 560), 2);
}

TEST(Scope, BuildWritesBaselineAndTraceOnly) {
    const RowSetup setup = MakeSetup(2, 1, 6, 390);
    MemoryRowStore store(6, 390);
    std::vector<int32_t> history(6 * Fft, 0);
    // A single mark away from row 0 would show up in another place if scope mode scrolled the
    // history.
    history[3 * Fft + 5] = 42;
    const std::vector<int32_t> before = history;
    // The trigger is searched back from the latest start whose trace fits, 8192 - 780.
    const int32_t from = Fft - 4 * 390;
    std::vector<int32_t> scope(Fft, 0);
    for (int32_t j = 0; j < Fft; ++j) scope[j] = j < from + 6 ? 16334 : -16334;   // falls at from + 4
    BuildRowsStraight(setup, nullptr, scope.data(), history, store);

    EXPECT_EQ(history, before);
    EXPECT_EQ(store.Writes, (std::vector<int32_t>{1, 1, 0, 0, 0, 0}));
    for (int32_t k = 0; k < 390; ++k) {
        EXPECT_EQ(store.Row(0)[k].x, 10.0f + 2.0f * static_cast<float>(k));
        EXPECT_EQ(store.Row(0)[k].y, 320.0f);
        EXPECT_EQ(store.Row(0)[k].diffuse, 0xFF7F7F7F);
        const float expected = k == 0 ? 40.0f : 600.0f;   // sample from + 4 + 2k
        EXPECT_EQ(store.Row(1)[k].y, expected) << k;
        EXPECT_EQ(store.Row(1)[k].diffuse, 0xFF00B200);
    }
}

TEST(Scope, SilenceIsFlatOnTheBaseline) {
    MemoryRowStore store(2, 100);
    std::vector<int32_t> history(2 * Fft, 0);
    const std::vector<int32_t> scope(Fft, 0);
    BuildRowsStraight(MakeSetup(2, 0, 2, 100), nullptr, scope.data(), history, store);
    for (const LineVertex& v : store.Row(1)) EXPECT_EQ(v.y, 320.0f);
}

TEST(Scope, TraceReadsZeroPastTheSamples) {
    // 4100 vertices read samples up to 2 x 4099 + start, past the 8192 there are.
    const int32_t n = 4100;
    MemoryRowStore store(2, n);
    std::vector<int32_t> history(2 * Fft, 0);
    std::vector<int32_t> scope(Fft, 16334);
    // The width of 8220 matches 4100 vertices by (8220 - 20) / 2, and the height of 600 keeps the
    // baseline at 320.
    BuildRowsStraight(MakeSetup(2, 0, 2, n, Fft, Client(8220, 600)), nullptr, scope.data(), history, store);
    // No crossing until s(8192) = 0 ... which is non-negative too: start 0.
    EXPECT_EQ(store.Row(1)[4095].y, 40.0f);    // sample 8190
    EXPECT_EQ(store.Row(1)[4096].y, 320.0f);   // sample 8192, past the end
    EXPECT_EQ(store.Row(1)[n - 1].y, 320.0f);
}

TEST(Scope, MissingTraceBufferIsNotWritten) {
    MemoryRowStore store(1, 50);
    std::vector<int32_t> history(Fft, 0);
    const std::vector<int32_t> scope(Fft, 100);
    // The baseline goes to buffer 0 and the trace to buffer 1. With one row there is no buffer 1,
    // and the baseline must still be written.
    BuildRowsStraight(MakeSetup(2, 0, 1, 50), nullptr, scope.data(), history, store);
    EXPECT_EQ(store.Writes, (std::vector<int32_t>{1}));
    EXPECT_EQ(store.Row(0)[3].diffuse, BaselineColour);
}

// ---- scrolling and the newest row -------------------------------------------------

// A small history: 4 rows of 16 entries, 5 of them used.
struct SmallHistory : ::testing::Test {
    // The distance between rows is larger than the number of entries used, so a copy that runs too
    // far, or steps by N instead of Stride, disturbs the marks in the unused part.
    static constexpr int32_t Rows = 4, Stride = 16, N = 5;
    MemoryRowStore store{Rows, N};
    // -9 marks entries that no build has written. The vector lives as long as the fixture, so
    // successive Build calls in one test scroll the same history.
    std::vector<int32_t> history = std::vector<int32_t>(Rows * Stride, -9);

    // The spectrum gets base + i + 0.75, which has to be stored as base + i; rounding instead of
    // truncating would be off by one. Stride is passed as the transform size because that value is
    // the distance between history rows.
    void Build(int32_t workMode, float base, int32_t colorMode = 0, int32_t rows = Rows) {
        std::vector<float> spectrum(N);
        for (int32_t i = 0; i < N; ++i) spectrum[i] = base + static_cast<float>(i) + 0.75f;
        BuildRowsStraight(MakeSetup(workMode, colorMode, rows, N, Stride), spectrum.data(), nullptr,
                          history, store);
    }
    int32_t At(int32_t row, int32_t i) const { return history[row * Stride + i]; }
};

TEST_F(SmallHistory, ScrollsOneRowPerBuildNewestFirst) {
    Build(0, 1000);
    Build(0, 2000);
    Build(0, 3000);
    for (int32_t i = 0; i < N; ++i) {
        EXPECT_EQ(At(0, i), 3000 + i);
        EXPECT_EQ(At(1, i), 2000 + i);
        EXPECT_EQ(At(2, i), 1000 + i);
        EXPECT_EQ(At(3, i), -9);   // scrolled in from the initial contents
    }
    // Entries past the used ones are never touched.
    for (int32_t r = 0; r < Rows; ++r)
        for (int32_t i = N; i < Stride; ++i) EXPECT_EQ(At(r, i), -9);
    // Every buffer is rewritten each time, at its row's height.
    EXPECT_EQ(store.Writes, (std::vector<int32_t>{3, 3, 3, 3}));
    for (int32_t r = 0; r < Rows; ++r) {
        EXPECT_EQ(store.Row(r)[2].y, 20.0f + static_cast<float>(r));
        // This holds even for row 3, whose history entry is -9, because vertex 0 is coloured as
        // level 1 whatever is stored.
        EXPECT_EQ(store.Row(r)[0].diffuse, 0xFF040202);
    }
    EXPECT_EQ(store.Row(0)[2].diffuse, SpectrogramColour(3002, 0));
    EXPECT_EQ(store.Row(2)[2].diffuse, SpectrogramColour(1002, 0));
}

TEST_F(SmallHistory, WaterfallNewestRowSolidOlderRowsMuted) {
    Build(1, 100000, 1);
    Build(1, 120000, 1);
    for (int32_t i = 0; i < N; ++i) {
        EXPECT_EQ(store.Row(0)[i].diffuse, 0xFF00B200) << i;
        EXPECT_EQ(store.Row(0)[i].x, 10.0f + 2.0f * static_cast<float>(i));
        EXPECT_EQ(store.Row(1)[i].x, 11.0f + 2.0f * static_cast<float>(i));
        // Vertex 0 is left out because its colour and height come from the level 1 and not from
        // the 100000 in the history.
        if (i > 0) {
            EXPECT_EQ(store.Row(1)[i].diffuse, WaterfallColour(100000 + i, i, 1)) << i;
            EXPECT_EQ(store.Row(1)[i].y, 21.0f + static_cast<float>(100000 + i) / 1024.0f);
        }
    }
}

TEST_F(SmallHistory, OneRowNeverScrolls) {
    // The history still has room for four rows while the setup asks for one. A history larger than
    // needed is accepted, and the rows past the count stay as they were.
    Build(0, 1000, 0, 1);
    Build(0, 2000, 0, 1);
    for (int32_t i = 0; i < N; ++i) {
        EXPECT_EQ(At(0, i), 2000 + i);
        EXPECT_EQ(At(1, i), -9);
    }
    EXPECT_EQ(store.Writes, (std::vector<int32_t>{2, 0, 0, 0}));
}

TEST_F(SmallHistory, WorkModeThreeBuildsTheSpectrogram) {
    MemoryRowStore other(Rows, N);
    // The copy must be taken before Build, which scrolls the fixture's history. Taken later, the
    // two builds would start from different contents and the older rows would not match.
    std::vector<int32_t> otherHistory = history;
    Build(3, 500);
    std::vector<float> spectrum(N);
    for (int32_t i = 0; i < N; ++i) spectrum[i] = 500 + static_cast<float>(i) + 0.75f;
    BuildRowsStraight(MakeSetup(0, 0, Rows, N, Stride), spectrum.data(), nullptr, otherHistory, other);
    for (int32_t r = 0; r < Rows; ++r)
        for (int32_t i = 0; i < N; ++i) {
            EXPECT_EQ(store.Row(r)[i].y, other.Row(r)[i].y);
            EXPECT_EQ(store.Row(r)[i].diffuse, other.Row(r)[i].diffuse);
        }
}

TEST_F(SmallHistory, MissingAndUnlockableBuffersAreSkipped) {
    // A buffer that is absent and one that cannot be locked are both passed over without ending
    // the loop, so row 3 after them is still written.
    store.Missing[1] = true;
    store.Locked[2] = true;
    Build(0, 1000);
    EXPECT_EQ(store.Writes, (std::vector<int32_t>{1, 0, 0, 1}));
    EXPECT_EQ(At(0, 1), 1001);   // the history still scrolls
}

TEST(RowBounds, NothingIsBuiltOrDrawnWithoutRoom) {
    struct Case {
        const char* what;
        RowSetup setup;
        size_t historySize;
    };
    // Three rows of 16 need 48 entries, so 47 is refused as a whole rather than built in part. The
    // builder has to decide this before it scrolls, since the history must come out unchanged as
    // well.
    const Case cases[] = {
        {"one vertex", MakeSetup(0, 0, 3, 1, 16), 3 * 16},
        {"no vertices", MakeSetup(1, 0, 3, 0, 16), 3 * 16},
        {"negative width", MakeSetup(2, 0, 3, -4, 16), 3 * 16},
        {"history too small", MakeSetup(0, 0, 3, 5, 16), 3 * 16 - 1},
        {"no rows", MakeSetup(1, 0, 0, 5, 16), 0},
    };
    for (const Case& c : cases) {
        // The store has room for three full rows in each case, so a count of zero writes comes
        // from the setup or the history size and not from absent buffers.
        MemoryRowStore store(3, 16);
        std::vector<int32_t> history(c.historySize, 7);
        const std::vector<int32_t> before = history;
        const std::vector<float> spectrum(16, 100.0f);
        const std::vector<int32_t> scope(16, 100);
        BuildRowsStraight(c.setup, spectrum.data(), scope.data(), history, store);
        EXPECT_EQ(store.Writes, (std::vector<int32_t>{0, 0, 0})) << c.what;
        EXPECT_EQ(history, before) << c.what;
    }
    std::vector<RowDraw> draws;
    MemoryRowStore store(3, 16);
    PlanRowDrawsStraight(MakeSetup(0, 0, 3, 1, 16), store, draws);
    EXPECT_TRUE(draws.empty());
}

TEST(RowBounds, SetupLimits) {
    // Rows are limited to the range from 0 to MaxRowCount and vertices to the transform size,
    // because a history row holds no more entries than that. Fewer than 2 vertices become 0, since
    // one point makes no line.
    const RowSetup wide = BoundedSetup(MakeSetup(0, 0, 5000, 9000, Fft));
    EXPECT_EQ(wide.RowCount, MaxRowCount);
    EXPECT_EQ(wide.Vertices, Fft);
    EXPECT_EQ(BoundedSetup(MakeSetup(0, 0, -3, 1, Fft)).RowCount, 0);
    EXPECT_EQ(BoundedSetup(MakeSetup(0, 0, 3, 1, Fft)).Vertices, 0);
    EXPECT_EQ(BoundedSetup(MakeSetup(0, 0, 3, 2, Fft)).Vertices, 2);
}

// ---- drawing order -----------------------------------------------------------------

TEST(RowDrawOrder, OldestFirstAndTraceBeforeBaseline) {
    MemoryRowStore store(4, 8);
    store.Missing[2] = true;
    std::vector<RowDraw> draws;
    // Besides collecting the buffer numbers, each call checks that the draws carry no shift: here
    // the rows already have their positions in their vertices.
    auto buffers = [&] {
        std::vector<int32_t> b;
        for (const RowDraw& d : draws) {
            b.push_back(d.Buffer);
            EXPECT_EQ(d.ShiftX, 0.0f);
            EXPECT_EQ(d.ShiftY, 0.0f);
        }
        return b;
    };
    PlanRowDrawsStraight(MakeSetup(0, 0, 4, 8, 16), store, draws);
    // The newest row comes last and so is drawn over the older ones, and the absent buffer 2
    // leaves no entry. The same vector is used for each plan, so the exact comparisons also show
    // that a plan replaces the old contents.
    EXPECT_EQ(buffers(), (std::vector<int32_t>{3, 1, 0}));
    PlanRowDrawsStraight(MakeSetup(1, 0, 4, 8, 16), store, draws);
    EXPECT_EQ(buffers(), (std::vector<int32_t>{3, 1, 0}));
    PlanRowDrawsStraight(MakeSetup(2, 0, 4, 8, 16), store, draws);
    EXPECT_EQ(buffers(), (std::vector<int32_t>{1, 0}));
    // Buffer 1 exists in the store, but a row count of 1 leaves the trace out of the plan.
    PlanRowDrawsStraight(MakeSetup(2, 0, 1, 8, 16), store, draws);
    EXPECT_EQ(buffers(), (std::vector<int32_t>{0}));
}

}  // namespace

TEST(Scope, TheTraceEndsAmongTheNewestSamples) {
    // A trace of 4 vertices reads 8 samples; from 40 the latest start is 32 and
    // the search goes back to 24.
    struct Case {
        const char* what;
        std::vector<int32_t> crossingsAt;   // samples at which the sign turns
        int32_t sampleCount;
        int32_t count;
        int32_t start;
    };
    // In the second case the even samples change sign after 26, 28 and 34. A start of 34 would
    // read up to sample 40, past the end, so 28 is taken as the latest that fits. With 41 samples,
    // 41 - 8 = 33 is lowered to 32. With 9 there is no full trace length to search back over, so
    // the search runs from sample 0 and finds the change after 2.
    const Case cases[] = {
        {"a crossing only in the oldest part is passed over", {4}, 40, 4, 32},
        {"the latest crossing that leaves room is taken", {4, 27, 29, 35}, 40, 4, 28},
        {"no crossing: the latest start", {}, 40, 4, 32},
        {"an odd count keeps the start even", {}, 41, 4, 32},
        {"too few samples for a trace: from the first", {4}, 9, 4, 2},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> samples(static_cast<size_t>(c.sampleCount), 5000);
        bool negative = false;
        for (int32_t k = 0; k < c.sampleCount; ++k) {
            // Comparing with != flips the sign at each listed sample, and the state carries over
            // to the next k, so the signal keeps its sign until the next entry.
            for (int32_t at : c.crossingsAt) negative = negative != (k == at);
            samples[static_cast<size_t>(k)] = negative ? -5000 : 5000;
        }
        const int32_t start = TraceStart(samples.data(), c.sampleCount, c.count, 32668);
        EXPECT_EQ(start, c.start) << c.what;
        // The last vertex reads sample start + 2 * (count - 1), which must exist: for a start of
        // 32 that is 38, within the last index 39. Shorter inputs are exempt, since reads past the
        // end then give 0.
        if (c.sampleCount >= 2 * c.count) {
            EXPECT_LE(start + 2 * (c.count - 1), c.sampleCount - 1) << c.what;
        }
    }
}
