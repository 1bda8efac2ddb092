// The picture cache's layout, in plain memory: a model cache whose texels record
// which row owns them, stepped exactly as the program steps its cache (erase the
// row that drops off, clear the texels that come back in, draw the new row with
// its clipped copies), shown through the show origin and its parts, must show at
// every screen pixel the row that the straightforward drawing puts there. Rows
// are sets of pixels as at row 0, each drawn at its place. Also: the ring over
// History, the places of serials and the depths.

#include "render/core/CacheLayout.h"
#include "render/rows/RowRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Pixel {
    int32_t X, Y;   // geometry space
    bool operator<(const Pixel& o) const { return X != o.X ? X < o.X : Y < o.Y; }
};
using RowPixels = std::vector<Pixel>;

// A row's pixels as at row 0: across the row's span, heights up to `rise` above
// its bottom, some of them past the screen's top or right edge.
RowPixels MakeRow(std::mt19937& random, int32_t width, int32_t rise) {
    std::uniform_int_distribution<int32_t> height(0, rise);
    RowPixels row;
    for (int32_t x = 10; x < width - 10; x += 1 + static_cast<int32_t>(random() % 3))
        for (int32_t y = 20, top = 20 + height(random); y <= top; y += 1 + static_cast<int32_t>(random() % 4))
            row.push_back({x, y});
    return row;
}

RowBounds BoundsOf(const RowPixels& row) {
    RowBounds b{1e9f, -1e9f, 1e9f, -1e9f};
    for (const Pixel& p : row) {
        b.Left = std::min(b.Left, p.X - 1.0f);
        b.Right = std::max(b.Right, p.X + 1.0f);
        b.Bottom = std::min(b.Bottom, p.Y - 1.0f);
        b.Top = std::max(b.Top, p.Y + 1.0f);
    }
    return b;
}

bool Inside(const IntRect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Owner serial per texel (target pixels, y down), -1 for the background.
class ModelCache {
public:
    explicit ModelCache(const CacheLayout& layout)
        : Layout(layout), Owner(static_cast<size_t>(layout.Width) * layout.Height, -1) {}

    void Draw(int64_t serial, int32_t age, const RowPixels& row) {
        PlanClippedRowCopies(Layout, serial, age, BoundsOf(row), Copies);
        EXPECT_LE(Copies.size(), 4u);
        for (const RowCopy& copy : Copies)
            for (const Pixel& p : row) {
                const int32_t x = p.X + copy.Shift.X, y = Layout.Height - 1 - (p.Y + copy.Shift.Y);
                if (Inside(copy.Clip, x, y) && InTarget(x, y)) At(x, y) = serial;
            }
    }
    // The depth test "equal": only texels the row still owns.
    void Erase(int64_t serial, const RowPixels& row) {
        PlanRowCopies(Layout, serial, BoundsOf(row), Copies);
        for (const RowCopy& copy : Copies)
            for (const Pixel& p : row) {
                const int32_t x = p.X + copy.Shift.X, y = Layout.Height - 1 - (p.Y + copy.Shift.Y);
                if (InTarget(x, y) && At(x, y) == serial) At(x, y) = -1;
            }
    }
    void Clear(const IntRect& r) {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                if (InTarget(x, y)) At(x, y) = -1;
    }
    // What the screen's pixel (x, y down) shows, through the origin and through the parts.
    int64_t Shown(int64_t newest, int32_t x, int32_t y) {
        const CachePoint o = ShowOrigin(Layout, newest);
        const int64_t wrapped = At((x + o.X) % Layout.Width, (y + o.Y) % Layout.Height);
        PlanShowParts(Layout, newest, Parts);
        int64_t parted = -2;
        int32_t covering = 0;
        for (const ShowPart& part : Parts)
            if (Inside(part.Screen, x, y)) {
                ++covering;
                parted = At(part.Texel.X + x - part.Screen.left, part.Texel.Y + y - part.Screen.top);
            }
        EXPECT_EQ(covering, 1) << "screen pixel " << x << "," << y;
        EXPECT_EQ(parted, wrapped) << "screen pixel " << x << "," << y;
        return wrapped;
    }

private:
    bool InTarget(int32_t x, int32_t y) const { return x >= 0 && x < Layout.Width && y >= 0 && y < Layout.Height; }
    int64_t& At(int32_t x, int32_t y) { return Owner[static_cast<size_t>(y) * Layout.Width + x]; }

    CacheLayout Layout;
    std::vector<int64_t> Owner;
    std::vector<RowCopy> Copies;
    std::vector<ShowPart> Parts;
};

// The straightforward drawing: each screen pixel shows the newest row covering it.
std::string CompareWithStraight(ModelCache& cache, const CacheLayout& layout, const std::map<int64_t, RowPixels>& rows,
                                int64_t newest) {
    std::vector<int64_t> screen(static_cast<size_t>(layout.Width) * layout.Height, -1);
    for (const auto& [serial, row] : rows) {   // oldest first
        const int64_t age = newest - serial;
        for (const Pixel& p : row) {
            const int64_t x = p.X + age * layout.Step.X, y = layout.Height - 1 - (p.Y + age * layout.Step.Y);
            if (x >= 0 && x < layout.Width && y >= 0 && y < layout.Height)
                screen[static_cast<size_t>(y) * layout.Width + x] = serial;
        }
    }
    for (int32_t y = 0; y < layout.Height; ++y)
        for (int32_t x = 0; x < layout.Width; ++x) {
            const int64_t want = screen[static_cast<size_t>(y) * layout.Width + x];
            const int64_t got = cache.Shown(newest, x, y);
            if (got != want) {
                std::ostringstream why;
                why << "newest " << newest << ", screen pixel (" << x << ", " << y << "): row " << got << " instead of "
                    << want;
                return why.str();
            }
        }
    return {};
}

struct LayoutCase {
    const char* Name;
    int32_t Width, Height, Rows, Rise;
    RowMode Mode;
    int64_t FirstSerial;
};

TEST(CacheLayout, SteppedCacheShowsWhatTheStraightDrawingShows) {
    const LayoutCase cases[] = {
        {"waterfall", 64, 48, 30, 20, RowMode::Waterfall, 0},
        {"waterfall, curves above the screen", 50, 40, 36, 70, RowMode::Waterfall, 5},
        {"waterfall, serials far on", 57, 45, 40, 30, RowMode::Waterfall, 123456789},
        {"spectrogram", 64, 48, 43, 0, RowMode::Spectrogram, 0},
        {"spectrogram, serials far on", 40, 31, 27, 0, RowMode::Spectrogram, 99999},
        {"one row", 40, 30, 1, 10, RowMode::Waterfall, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::mt19937 random(7);
        const CacheLayout layout = CacheLayoutFor(c.Width, c.Height, c.Mode);
        ModelCache cache(layout);
        std::map<int64_t, RowPixels> rows;
        // The rebuild: every row drawn at its age, oldest first.
        int64_t newest = c.FirstSerial;
        for (int64_t s = newest - c.Rows + 1; s <= newest; ++s) rows[s] = MakeRow(random, c.Width, c.Rise);
        for (const auto& [serial, row] : rows) cache.Draw(serial, static_cast<int32_t>(newest - serial), row);
        ASSERT_EQ(CompareWithStraight(cache, layout, rows, newest), "");
        // Steps, well past the size of the target in both directions.
        for (int32_t step = 0; step < 3 * (c.Width + c.Height); ++step) {
            const int64_t oldest = newest - c.Rows + 1;
            cache.Erase(oldest, rows[oldest]);
            rows.erase(oldest);
            ++newest;
            cache.Clear(ReenteringRow(layout, newest));
            cache.Clear(ReenteringColumn(layout, newest));
            rows[newest] = MakeRow(random, c.Width, c.Rise);
            cache.Draw(newest, 0, rows[newest]);
            ASSERT_EQ(CompareWithStraight(cache, layout, rows, newest), "") << "step " << step;
        }
    }
}

TEST(CacheLayout, PlacesOfSerials) {
    const struct {
        RowMode Mode;
        int64_t Serial;
        int32_t X, Y;
    } cases[] = {
        {RowMode::Spectrogram, 0, 0, 0},       {RowMode::Spectrogram, 1, 0, 29},
        {RowMode::Spectrogram, 30, 0, 0},      {RowMode::Spectrogram, -1, 0, 1},
        {RowMode::Waterfall, 1, 39, 29},       {RowMode::Waterfall, 41, 39, 19},
        {RowMode::Waterfall, 1200, 0, 0},      {RowMode::Waterfall, (int64_t{120} << 30) + 1, 39, 29},
    };
    for (const auto& c : cases) {
        const CachePoint p = PlaceOf(CacheLayoutFor(40, 30, c.Mode), c.Serial);
        EXPECT_EQ(p.X, c.X) << c.Serial;
        EXPECT_EQ(p.Y, c.Y) << c.Serial;
    }
    // The spectrogram never moves sideways: no column comes back in.
    const IntRect column = ReenteringColumn(CacheLayoutFor(40, 30, RowMode::Spectrogram), 17);
    EXPECT_EQ(column.right - column.left, 0);
}

TEST(CacheLayout, DepthsNearerForNewerRowsAndApartInSixteenBits) {
    for (int64_t index : {int64_t{1}, int64_t{2}, int64_t{777}, CacheDepthRows - 1}) {
        const float z = CacheRowZ(index), next = CacheRowZ(index + 1);
        EXPECT_GT(z, -100.0f);
        EXPECT_LT(z, 100.0f);
        // The depth buffer holds (z + 100) / 200 in 65535 steps.
        const long here = std::lround((z + 100.0f) / 200.0f * 65535.0f);
        const long there = std::lround((next + 100.0f) / 200.0f * 65535.0f);
        EXPECT_GE(here - there, 3) << index;
        EXPECT_LT(here, 65535) << "below the cleared depth";
    }
    EXPECT_GT(CacheRowZ(CacheDepthRows), -100.0f);
}

TEST(CacheLayout, RowBoundsCoverEveryVertex) {
    const int32_t levels[] = {0, 0, 102400, 512, 0};
    const RowBounds spectrogram = SpectrumRowBounds(levels, 5, RowMode::Spectrogram);
    EXPECT_LE(spectrogram.Left, 10.0f);
    EXPECT_GE(spectrogram.Right, 18.0f);
    EXPECT_LE(spectrogram.Bottom, 20.0f);
    EXPECT_GE(spectrogram.Top, 20.0f);
    const RowBounds waterfall = SpectrumRowBounds(levels, 5, RowMode::Waterfall);
    EXPECT_LE(waterfall.Bottom, 20.0f);
    EXPECT_GE(waterfall.Top, 120.0f);   // 102400 / 1024 above the row
}

RowSetup RingSetup(int32_t rows, uint32_t epoch) {
    RowSetup setup;
    setup.RowCount = rows;
    setup.Vertices = 3;
    setup.FftSize = 4;
    setup.Epoch = epoch;
    return setup;
}

TEST(RowRing, NewRowsTakeTheOldestPlaceAndMoveNothing) {
    std::vector<int32_t> history(4 * 4, 0);
    RowRing ring;
    const RowSetup setup = RingSetup(4, 1);
    for (float level = 1; level <= 6; ++level) {
        const float line[3] = {level, level * 10, level * 100};
        PushRow(ring, setup, line, history);
    }
    EXPECT_EQ(ring.Newest, 6);
    // Rows 0..3 hold the blocks 6, 5, 4, 3.
    for (int32_t row = 0; row < 4; ++row) {
        const int32_t* levels = RowLevels(ring, history, row);
        EXPECT_EQ(levels[0], 6 - row);
        EXPECT_EQ(levels[2], (6 - row) * 100);
        EXPECT_EQ(levels[3], 0) << "entries past the row's vertices stay";
    }
    // A new epoch (History zeroed or made anew) starts the ring again; serials go on.
    std::fill(history.begin(), history.end(), 0);
    const float line[3] = {9, 9, 9};
    PushRow(ring, RingSetup(4, 2), line, history);
    EXPECT_EQ(ring.Newest, 7);
    EXPECT_EQ(RowLevels(ring, history, 0)[0], 9);
    EXPECT_EQ(RowLevels(ring, history, 1)[0], 0);
    EXPECT_TRUE(RingMatches(ring, RingSetup(4, 2)));
    EXPECT_FALSE(RingMatches(ring, RingSetup(3, 2)));
}

// Row 0's area for a live frame: what two drawings of it differ in. Levels in
// pixel rows (1024 levels each) above the row's base.
constexpr int32_t Px = 1024;

struct ChangeCase {
    const char* What;
    std::vector<int32_t> Before, Now;
    RowMode Mode;
    bool Changed;
    int32_t FirstVertex, LastVertex;   // the segments' span the area must cover
    int32_t Low, High;                 // the levels it must cover
    int32_t Above;                     // a level it must stay below (-1: none)
};

const ChangeCase ChangeCases[] = {
    {"nothing moved", {0, 5 * Px, 200 * Px, 5 * Px, 5 * Px}, {0, 5 * Px, 200 * Px, 5 * Px, 5 * Px},
     RowMode::Waterfall, false, 0, 0, 0, 0, -1},
    {"a move within the vertex's pixel row", {0, 5 * Px, 200 * Px, 5 * Px, 5 * Px},
     {0, 5 * Px + 300, 200 * Px - 200, 5 * Px, 5 * Px}, RowMode::Waterfall, false, 0, 0, 0, 0, -1},
    {"a skirt moves beside a still peak: the peak's segments stay out",
     {0, 5 * Px, 200 * Px, 6 * Px, 8 * Px, 7 * Px, 6 * Px}, {0, 5 * Px, 200 * Px, 6 * Px, 8 * Px, 12 * Px, 6 * Px},
     RowMode::Waterfall, true, 4, 6, 6 * Px, 12 * Px, 100 * Px},
    {"a vertex falls: its old place is part of it", {0, 5 * Px, 5 * Px, 90 * Px, 5 * Px, 5 * Px},
     {0, 5 * Px, 5 * Px, 20 * Px, 5 * Px, 5 * Px}, RowMode::Waterfall, true, 2, 4, 5 * Px, 90 * Px, -1},
    {"vertex 1 moves: the segment from vertex 0 at its fixed level", {7 * Px, 30 * Px, 30 * Px, 30 * Px},
     {7 * Px, 40 * Px, 30 * Px, 30 * Px}, RowMode::Waterfall, true, 0, 2, 1, 40 * Px, -1},
    {"the last vertex moves", {0, 3 * Px, 3 * Px, 3 * Px}, {0, 3 * Px, 3 * Px, 9 * Px}, RowMode::Waterfall, true, 2,
     3, 3 * Px, 9 * Px, -1},
    {"two moves far apart: one span over both", {0, 5 * Px, 5 * Px, 5 * Px, 5 * Px, 5 * Px, 5 * Px},
     {0, 5 * Px, 9 * Px, 5 * Px, 5 * Px, 9 * Px, 5 * Px}, RowMode::Waterfall, true, 1, 6, 5 * Px, 9 * Px, 11 * Px},
    {"the spectrogram: a new colour step, at the row's height", {0, 1000, 250000, 1000},
     {0, 1000, 100000, 1000}, RowMode::Spectrogram, true, 1, 3, 0, 0, 2 * Px},
    {"the spectrogram: levels within one colour step", {0, 1000, 250000, 1000}, {0, 1000, 250001, 1000},
     RowMode::Spectrogram, false, 0, 0, 0, 0, -1},
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.What; }

class ChangedRowBoundsTest : public testing::TestWithParam<ChangeCase> {};

float VertexX(int32_t vertex) { return RowLeft + RowStep * static_cast<float>(vertex); }
float LevelY(int32_t level) { return RowBottom + static_cast<float>(level) / LevelsPerPixel; }

TEST_P(ChangedRowBoundsTest, CoversTheSegmentsThatMoveAndNoOther) {
    const ChangeCase& c = GetParam();
    const auto count = static_cast<int32_t>(c.Before.size());
    for (const bool reversed : {false, true}) {
        const std::vector<int32_t>& before = reversed ? c.Now : c.Before;
        const std::vector<int32_t>& now = reversed ? c.Before : c.Now;
        RowBounds b;
        const bool changed = ChangedRowBounds(before.data(), now.data(), count, c.Mode, RowPalette{RedScheme}, b);
        ASSERT_EQ(changed, c.Changed) << c.What << (reversed ? ", reversed" : "");
        if (!changed) continue;
        EXPECT_LE(b.Left, VertexX(c.FirstVertex) - 1.0f) << c.What;
        EXPECT_GE(b.Right, VertexX(c.LastVertex) + 1.0f) << c.What;
        EXPECT_LE(b.Bottom, LevelY(c.Low) - 1.0f) << c.What;
        EXPECT_GE(b.Top, LevelY(c.High) + 1.0f) << c.What;
        if (c.Above >= 0) {
            EXPECT_LT(b.Top, LevelY(c.Above)) << c.What;
        }
        // Never past the whole row's own extent, old or new.
        const RowBounds whole = SpectrumRowBounds(now.data(), count, c.Mode);
        const RowBounds old = SpectrumRowBounds(before.data(), count, c.Mode);
        EXPECT_GE(b.Left, std::min(whole.Left, old.Left)) << c.What;
        EXPECT_LE(b.Right, std::max(whole.Right, old.Right)) << c.What;
        EXPECT_LE(b.Top, std::max(whole.Top, old.Top)) << c.What;
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, ChangedRowBoundsTest, testing::ValuesIn(ChangeCases));

// Over random rows, every segment with an end that moves lies inside the
// area, as it lay before and as it lies now.
TEST(ChangedRowBounds, HoldsEverySegmentThatMoves) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> level(0, 240 * Px), pick(0, 9);
    constexpr int32_t Count = 64;
    for (int32_t round = 0; round < 200; ++round) {
        std::vector<int32_t> before(Count), now(Count);
        for (int32_t i = 0; i < Count; ++i) {
            before[i] = level(random);
            now[i] = pick(random) == 0 ? level(random) : before[i];
        }
        RowBounds b;
        if (!ChangedRowBounds(before.data(), now.data(), Count, RowMode::Waterfall, RowPalette{RedScheme}, b)) continue;
        for (int32_t i = 1; i < Count; ++i) {
            const bool moved = !LooksTheSame(before[i], now[i], RowMode::Waterfall, RowPalette{RedScheme});
            for (const int32_t j : {i - 1, i + 1}) {
                if (!moved || j >= Count) continue;
                for (const std::vector<int32_t>* row : {&before, &now}) {
                    for (const int32_t end : {i, j}) {
                        EXPECT_LE(b.Left, VertexX(end) - 1.0f);
                        EXPECT_GE(b.Right, VertexX(end) + 1.0f);
                        EXPECT_LE(b.Bottom, LevelY(LevelAt(row->data(), end)) - 1.0f);
                        EXPECT_GE(b.Top, LevelY(LevelAt(row->data(), end)) + 1.0f);
                    }
                }
            }
        }
    }
}

}  // namespace
