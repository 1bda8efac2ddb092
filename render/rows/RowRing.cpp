/*
 * Stores each new line in the oldest row's place and finds rows again by their age. PushRow aligns
 * the ring first, then writes the levels together with the transform length and full scale they
 * were made with. Readers go through HistoryRowOf, and LevelsOnAxis uses the stored length to
 * place a row's bins on the current axis, so rows of different lengths can stand side by side.
 */
#include "render/rows/RowRing.h"

#include "state/values/DisplayModes.h"

#include <algorithm>
#include <cstddef>

bool RingMatches(const RowRing& ring, const RowSetup& setup) {
    return ring.RowCount == setup.RowCount && ring.FftSize == setup.FftSize && ring.Epoch == setup.Epoch;
}

void AlignRing(RowRing& ring, const RowSetup& setup) {
    if (RingMatches(ring, setup)) return;
    ring.RowCount = setup.RowCount;
    ring.FftSize = setup.FftSize;
    ring.Epoch = setup.Epoch;
    // Newest is left running, so a serial given before the restart is not given again after it.
    ring.Head = 0;
    ring.Lengths.assign(static_cast<size_t>(std::max(setup.RowCount, 0)), setup.TransformLength);
    ring.FullScales.assign(static_cast<size_t>(std::max(setup.RowCount, 0)), 0.0f);
}

// With 513 bins, 800 vertices and rows of 4096 entries, 800 are kept.
int32_t KeptBins(const RowSetup& setup) { return std::min(std::max(setup.Bins, setup.Vertices), setup.FftSize); }

void PushRow(RowRing& ring, const RowSetup& setup, const float* spectrum, std::vector<int32_t>& history) {
    AlignRing(ring, setup);
    if (ring.RowCount <= 0) return;
    // Head steps back onto the oldest row. Adding RowCount keeps the remainder from going
    // negative: with 4 rows, 0 goes to 3.
    ring.Head = (ring.Head + ring.RowCount - 1) % ring.RowCount;
    int32_t* newest = history.data() + static_cast<size_t>(ring.Head) * ring.FftSize;
    const int32_t kept = KeptBins(setup);
    for (int32_t i = 0; i < kept; ++i) newest[i] = KeptLevel(spectrum[i], setup.LineFullScale, setup.Levels);
    ring.Lengths[static_cast<size_t>(ring.Head)] = setup.TransformLength;
    ring.FullScales[static_cast<size_t>(ring.Head)] = setup.LineFullScale;
    ++ring.Newest;
}

int32_t HistoryRowOf(const RowRing& ring, int32_t row) {
    return ring.RowCount > 0 ? (ring.Head + row) % ring.RowCount : row;
}

float RowFullScale(const RowRing& ring, int32_t row) {
    const auto at = static_cast<size_t>(HistoryRowOf(ring, row));
    return at < ring.FullScales.size() ? ring.FullScales[at] : 0.0f;
}

const int32_t* RowLevels(const RowRing& ring, const std::vector<int32_t>& history, int32_t row) {
    return history.data() + static_cast<size_t>(HistoryRowOf(ring, row)) * ring.FftSize;
}

const int32_t* ShownLevels(RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history,
                           int32_t row) {
    const int32_t* bins = RowLevels(ring, history, row);
    const size_t index = static_cast<size_t>(HistoryRowOf(ring, row));
    const int32_t length = index < ring.Lengths.size() ? ring.Lengths[index] : setup.TransformLength;
    return LevelsOnAxis(ring, setup, bins, length, ring.Shown);
}

const int32_t* LevelsOnAxis(RowRing& ring, const RowSetup& setup, const int32_t* bins, int32_t length,
                            std::vector<int32_t>& shown) {
    // On the linear axis a row of the current length is its own bins.
    if (setup.FrequencyScale != LogScale && length == setup.TransformLength) return bins;
    // Reached on the linear axis too, for a row of another length, whose bins lie at other
    // frequencies than the vertices.
    AlignVertexMap(ring.Map, {setup.FrequencyScale, setup.Vertices, setup.TransformLength, setup.SampleRate});
    const std::vector<VertexBins>& table = TableFor(ring.Map, length);
    shown.assign(static_cast<size_t>(setup.Vertices), 0);
    // With no table, as for a sample rate of 0, the levels stay zero.
    if (table.size() == shown.size()) MapLevels(table, bins, shown.data());
    return shown.data();
}
