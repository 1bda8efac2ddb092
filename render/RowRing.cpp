/*
 * Keeps the spectrum history as a ring, so that a push overwrites the oldest row and moves Head
 * instead of shifting every row.
 */
#include "render/RowRing.h"

#include <cstddef>

bool RingMatches(const RowRing& ring, const RowSetup& setup) {
    return ring.RowCount == setup.RowCount && ring.FftSize == setup.FftSize && ring.Epoch == setup.Epoch;
}

void AlignRing(RowRing& ring, const RowSetup& setup) {
    if (RingMatches(ring, setup)) return;
    ring.RowCount = setup.RowCount;
    ring.FftSize = setup.FftSize;
    ring.Epoch = setup.Epoch;
    ring.Head = 0;
}

void PushRow(RowRing& ring, const RowSetup& setup, const float* spectrum, std::vector<int32_t>& history) {
    AlignRing(ring, setup);
    if (ring.RowCount <= 0) return;
    // Adding RowCount before the remainder keeps the index from going negative: with 4 rows, Head
    // 0 becomes 3, and row 1 is then (3 + 1) % 4 = 0, the row that was newest before.
    ring.Head = (ring.Head + ring.RowCount - 1) % ring.RowCount;
    int32_t* newest = history.data() + static_cast<size_t>(ring.Head) * ring.FftSize;
    for (int32_t i = 0; i < setup.Vertices; ++i) newest[i] = LevelOf(spectrum[i]);
    ++ring.Newest;
}

int32_t HistoryRowOf(const RowRing& ring, int32_t row) {
    return ring.RowCount > 0 ? (ring.Head + row) % ring.RowCount : row;
}

const int32_t* RowLevels(const RowRing& ring, const std::vector<int32_t>& history, int32_t row) {
    return history.data() + static_cast<size_t>(HistoryRowOf(ring, row)) * ring.FftSize;
}
