#pragma once
// History as a ring of rows, so that a new block moves no row: row r (0 the
// newest) lies in History row (Head + r) mod RowCount, and a new line takes the
// oldest row's place. Every pushed row gets the next serial number; the picture
// cache (render/device/cache/PictureCache.h) places and numbers its rows by it. Main thread.
//
// The ring starts again, Head 0, whenever History was made anew or zeroed (the
// display epoch moved, render/rows/RowHistory.h) or its shape changed: History then
// holds zeros in every row, so the order does not matter.

#include "render/core/RowGeometry.h"
#include "render/rows/VertexBins.h"

#include <cstdint>
#include <vector>

struct RowRing {
    int32_t RowCount = -1;   // the shape the ring was last pushed with
    int32_t FftSize = 0;
    uint32_t Epoch = 0;
    int32_t Head = 0;
    int64_t Newest = 0;      // serial of row 0
    // The transform length of each History row's bins (W changes it for the
    // lines that come after), by History row.
    std::vector<int32_t> Lengths;
    // The magnitude that read 0 dBFS in each History row's line, by History
    // row: what its automatic-scale levels are read in dBFS against.
    std::vector<float> FullScales;
    // The log axis's tables for the current width, and the vertex levels of
    // the row last mapped.
    VertexMap Map;
    std::vector<int32_t> Shown;
};

// Whether the ring still orders History as setup and its epoch describe.
bool RingMatches(const RowRing& ring, const RowSetup& setup);
// Restarts the ring for setup's shape and epoch if it does not match it.
void AlignRing(RowRing& ring, const RowSetup& setup);

// The entries of a row that History keeps: Bins, at least Vertices and at most
// a history row.
int32_t KeptBins(const RowSetup& setup);

// Stores the Bins magnitudes of spectrum as the new row 0 (in the oldest row's
// place), from a transform of setup.TransformLength bins, as levels on
// setup.Levels' scale (render/core/LevelScale.h), and advances the serial. History must fit setup (HistoryFits).
void PushRow(RowRing& ring, const RowSetup& setup, const float* spectrum, std::vector<int32_t>& history);

// The History row that holds row `row` (0 the newest).
int32_t HistoryRowOf(const RowRing& ring, int32_t row);
// The 0 dBFS magnitude of row `row`'s line (0 for none).
float RowFullScale(const RowRing& ring, int32_t row);
// The levels of row `row`: its bins as stored.
const int32_t* RowLevels(const RowRing& ring, const std::vector<int32_t>& history, int32_t row);
// The Vertices levels that a row's kept bins, from a transform of `length` bins,
// show on setup's axis: on the linear axis the bins themselves, on the log axis
// mapped (through ring.Map) into `shown`.
const int32_t* LevelsOnAxis(RowRing& ring, const RowSetup& setup, const int32_t* bins, int32_t length,
                            std::vector<int32_t>& shown);
// The Vertices levels row `row` shows on setup's axis: on the linear axis its
// bins as stored, on the log axis mapped into ring.Shown, valid until the next call.
const int32_t* ShownLevels(RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history,
                           int32_t row);
