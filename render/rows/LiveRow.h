#pragma once
// The live row: what the newest row of the spectrogram and the waterfall shows
// between two history rows, made from the latest samples at every short buffer
// (analysis/AnalysisOutput.h). A live row stands for the ring's newest row
// until the next history row is pushed; from then on row 0 shows that row from
// History, until a live row newer than it comes. History, the ring and the
// picture cache are not changed by a live row. Portable; main thread only.

#include "render/core/RowGeometry.h"
#include "render/rows/RowRing.h"

#include <cstdint>
#include <vector>

// Takes the live row the capture thread published (after LiveDirty), for the
// ring's newest row. True when row 0 now shows other levels than before it was
// taken: a live row that looks like the row on screen owes no frame. Nothing
// is taken in the oscilloscope, or before the ring holds setup's rows.
bool TakeLiveRow(RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history);

// The Vertices levels row 0 shows from the live row on setup's axis, valid
// until the next call; null while no live row stands for the ring's newest row.
const int32_t* LiveLevels(RowRing& ring, const RowSetup& setup);
