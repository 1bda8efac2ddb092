#include "render/core/device/DeviceSizes.h"
#include "render/core/FrequencyAxis.h"
#include "render/rows/VertexBins.h"
#include "state/values/DisplayModes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t Fft = 8192;
constexpr int32_t Rate = 48000;
const int32_t Widths[] = {200, 800, 1920, 3840};
// The long transform and its half; at 48000 Hz their bins are about 5.86 Hz and 11.72 Hz wide.
const int32_t Lengths[] = {8192, 4096};

// The member order matters: members are initialised as declared, and Table is built from Vertices
// and Length.
struct Mapping {
    int32_t Vertices;
    int32_t Length;
    std::vector<VertexBins> Table;

    Mapping(int32_t width, int32_t length)
        : Vertices(VerticesPerRowFor(width, Fft)), Length(length),
          Table(LogVertexBins(Vertices, length, Rate, BinsKeptFor(Vertices, Fft))) {}

    std::vector<int32_t> Levels(const std::vector<int32_t>& bins) const {
        // Filled with -1, a level no test puts in, so a vertex that MapLevels leaves out does not
        // pass for silence.
        std::vector<int32_t> levels(static_cast<size_t>(Vertices), -1);
        MapLevels(Table, bins.data(), levels.data());
        return levels;
    }
    double BinWidth() const { return static_cast<double>(Rate) / Length; }
    FrequencyAxis Axis() const { return {LogScale, Vertices, Length, Rate}; }
};

// Sized for a vertex count of 0, while Mapping builds its table for its own count. A width added
// to Widths must not keep more bins than this, or the table could refer past the row.
std::vector<int32_t> Silence() { return std::vector<int32_t>(static_cast<size_t>(BinsKeptFor(0, Fft)), 0); }

// The first vertex wins when several share the highest level.
int32_t Loudest(const std::vector<int32_t>& levels) {
    return static_cast<int32_t>(std::max_element(levels.begin(), levels.end()) - levels.begin());
}

TEST(VertexBins, KeptBinsReachTheHalfOfTheLongTransform) {
    // 8192 / 2 + 1 = 4097 bins is the least kept; a larger vertex count raises it, up to the
    // transform's length.
    EXPECT_EQ(BinsKeptFor(390, Fft), 4097);
    EXPECT_EQ(BinsKeptFor(5000, Fft), 5000);
    EXPECT_EQ(BinsKeptFor(9000, Fft), Fft);
    EXPECT_EQ(BinsKeptFor(3, 4), 3);
}

// A tone at a bin's frequency, as the Hamming window spreads it over its bin and
// the two beside it. Between bins the vertices are finer than the tone itself at
// the low end, so the tones are taken at bin frequencies.
TEST(VertexBins, AToneLandsOnTheVertexOfItsFrequency) {
    for (int32_t width : Widths)
        for (int32_t length : Lengths) {
            const Mapping map(width, length);
            ASSERT_EQ(map.Table.size(), static_cast<size_t>(map.Vertices));
            // Steps by a constant factor, so the tones are evenly spaced on a logarithmic axis.
            for (double f = 25.0; f <= 19500.0; f *= 1.07) {
                const int32_t bin = static_cast<int32_t>(std::lround(f / map.BinWidth()));
                const double toneHz = bin * map.BinWidth();
                // Rounding to a bin can leave the range: at length 8192, 25 Hz rounds to bin 4,
                // which is 23.4 Hz, and is skipped.
                if (toneHz < 25.0 || toneHz > 19500.0) continue;
                std::vector<int32_t> bins = Silence();
                bins[bin - 1] = bins[bin + 1] = 23000;
                bins[bin] = 54000;
                const double expected = VertexAtFrequency(map.Axis(), toneHz);
                EXPECT_NEAR(Loudest(map.Levels(bins)), expected, 1.0)
                    << width << " px, length " << length << ", " << toneHz << " Hz";
            }
        }
}

TEST(VertexBins, AOneBinPeakKeepsItsFullLevelAtEveryWidth) {
    for (int32_t width : Widths)
        for (int32_t length : Lengths) {
            const Mapping map(width, length);
            // Only bins inside the axis are tried, so the bounds round inwards.
            const int32_t first = static_cast<int32_t>(std::ceil(LogAxisLowest / map.BinWidth()));
            const int32_t last = static_cast<int32_t>(std::floor(LogAxisHighest / map.BinWidth()));
            for (int32_t bin = first; bin <= last; ++bin) {
                std::vector<int32_t> bins = Silence();
                bins[bin] = 77777;
                const std::vector<int32_t> levels = map.Levels(bins);
                // The maximum over the row is compared, so the peak may land on any vertex, but
                // averaging it with its silent neighbours would fail. ASSERT stops at the first
                // bad bin instead of reporting thousands.
                ASSERT_EQ(*std::max_element(levels.begin(), levels.end()), 77777)
                    << width << " px, length " << length << ", bin " << bin;
            }
        }
}

// Two neighbouring bins at the low end, rising and falling: every vertex whose
// frequency lies between them sits between their levels, in order.
TEST(VertexBins, TheInterpolatedLowEndIsMonotoneBetweenTwoBins) {
    const Mapping map(3840, 8192);
    const int32_t pairs[][2] = {{1000, 9000}, {9000, 1000}, {50000, 50}};
    // With bins of 5.86 Hz, these pairs start at about 23, 41 and 70 Hz.
    for (int32_t k : {4, 7, 12}) {
        for (const auto& pair : pairs) {
            std::vector<int32_t> bins = Silence();
            bins[k] = pair[0];
            bins[k + 1] = pair[1];
            const std::vector<int32_t> levels = map.Levels(bins);
            const auto from = static_cast<int32_t>(std::ceil(VertexAtFrequency(map.Axis(), k * map.BinWidth())));
            const auto to = static_cast<int32_t>(std::floor(VertexAtFrequency(map.Axis(), (k + 1) * map.BinWidth())));
            // Also makes sure that the loop below has vertices to check.
            ASSERT_GT(to - from, 5) << "several vertices between two bins at the low end";
            const int32_t low = std::min(pair[0], pair[1]), high = std::max(pair[0], pair[1]);
            // Stops before the last vertex, because each step also reads the level of the next
            // one.
            for (int32_t i = from; i < to; ++i) {
                EXPECT_GE(levels[i], low) << k << " vertex " << i;
                EXPECT_LE(levels[i], high) << k << " vertex " << i;
                if (pair[1] > pair[0]) EXPECT_LE(levels[i], levels[i + 1]) << k << " vertex " << i;
                else EXPECT_GE(levels[i], levels[i + 1]) << k << " vertex " << i;
            }
        }
    }
}

// The map's tables are made for an axis, not per row or block: one for each
// row length met, kept while the axis stays.
TEST(VertexBins, TheMapKeepsItsTablesUntilTheAxisChanges) {
    VertexMap map;
    const FrequencyAxis axis{LogScale, 390, Fft, Rate};
    AlignVertexMap(map, axis);
    const std::vector<VertexBins>& full = TableFor(map, 8192);
    const std::vector<VertexBins>& half = TableFor(map, 4096);
    ASSERT_EQ(full.size(), 390u);
    ASSERT_EQ(half.size(), 390u);
    const VertexBins* kept = full.data();
    AlignVertexMap(map, axis);
    EXPECT_EQ(TableFor(map, 8192).data(), kept);
    EXPECT_EQ(&TableFor(map, 8192), &full);
    EXPECT_EQ(&TableFor(map, 4096), &half);
    EXPECT_EQ(TableFor(map, 32768).size(), 390u);
    AlignVertexMap(map, {LogScale, 950, Fft, Rate});
    EXPECT_EQ(TableFor(map, 8192).size(), 950u);
}

// On the linear axis a row of another length shows its bins at their own
// frequencies: a tone at bin k of a 32768-point row stands where the current
// 8192-point axis puts that frequency, and one of a 4096-point row as well.
TEST(VertexBins, RowsOfAnotherLengthStandAtTheirFrequenciesOnTheLinearAxis) {
    const FrequencyAxis axis{LinearScale, 390, 8192, Rate};
    for (const int32_t length : {32768, 16384, 4096, 2048}) {
        const std::vector<VertexBins> table = AxisVertexBins(axis, length);
        ASSERT_EQ(table.size(), 390u);
        for (const double hz : {100.0, 437.0, 1000.0, 2000.0}) {
            std::vector<int32_t> bins(size_t(length / 2 + 1), 0);
            const auto k = static_cast<size_t>(std::lround(hz * length / Rate));
            bins[k] = 1000;
            std::vector<int32_t> levels(390, 0);
            MapLevels(table, bins.data(), levels.data());
            const auto peak = std::max_element(levels.begin(), levels.end()) - levels.begin();
            EXPECT_NEAR(double(peak), double(k) * Rate / length / (double(Rate) / 8192), 1.0) << length << " " << hz;
            EXPECT_EQ(levels[size_t(peak)], 1000) << "full height: " << length << " " << hz;
        }
    }
}

// Nothing is read past the bins kept or the transform's half, even where the
// last band reaches above 20 kHz and the row is short.
TEST(VertexBins, NoEntryReadsPastItsLimit) {
    for (int32_t vertices : {2, 3, 90, 1910}) {
        for (int32_t limit : {2, 100, 4097}) {
            for (int32_t length : Lengths) {
                const std::vector<VertexBins> table = LogVertexBins(vertices, length, Rate, limit);
                // The tighter of the two limits: length 4096 with limit 4097 gives 2048, while
                // limit 100 gives 99.
                const int32_t last = std::min(length / 2, limit - 1);
                for (const VertexBins& e : table) {
                    // A Count of 0 is treated as 1, so First has to be a valid bin even then.
                    EXPECT_LE(e.First + std::max(e.Count, 1) - 1, last);
                    // The bin above Lower counts only when its weight is positive, so Lower may be
                    // the last bin if Weight is 0.
                    EXPECT_LE(e.Lower + (e.Weight > 0.0f ? 1 : 0), last);
                    EXPECT_GE(e.Lower, 0);
                }
            }
        }
    }
    EXPECT_TRUE(LogVertexBins(0, 8192, Rate, 4097).empty());
    EXPECT_TRUE(LogVertexBins(390, 8192, Rate, 0).empty());
}

}  // namespace
