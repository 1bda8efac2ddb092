#pragma once
// The live row: what the newest row of the spectrogram and the waterfall shows
// between two history rows, made from the latest samples at every short buffer
// (state/AnalysisOutput.h). A live row stands for the ring's newest row
// until the next history row is pushed; from then on row 0 shows that row from
// History, until a live row newer than it comes. History, the ring and the
// picture cache are not changed by a live row. Portable; main thread only.

#include "render/core/RowGeometry.h"
#include "render/rows/RowRing.h"
#include "state/AnalysisOutput.h"

#include <cstdint>
#include <vector>

// Takes the live row the capture thread published in output (after
// LiveDirty), for the ring's newest row. True when row 0 now draws other pixels
// than before it was taken (DrawsTheSame): a live row that looks like the row
// on screen owes no frame. Nothing is taken in the oscilloscope, or before the
// ring holds setup's rows.
bool TakeLiveRow(CAnalysisOutput& output, RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history);

// Whether row 0 drawn from levels `now` would look as drawn from `before`, both
// of count vertices on the same axis: in the waterfall every vertex in the same
// pixel row (the live curve's colour is solid), in the spectrogram every vertex
// in the same colour (its height is fixed). Levels that differ below a pixel
// or a colour step are the same picture; so is vertex 0, drawn at a fixed level.
// Equal levels are passed over first, so a quiet row costs a comparison a vertex.
bool DrawsTheSame(const int32_t* before, const int32_t* now, int32_t count, RowMode mode, RowPalette palette);

// The Vertices levels row 0 shows from the live row on setup's axis, valid
// until the next call; null while no live row stands for the ring's newest row.
const int32_t* LiveLevels(RowRing& ring, const RowSetup& setup);
// The 0 dBFS magnitude of the live row standing for row 0; 0 while none stands.
float LiveFullScale(const RowRing& ring, const RowSetup& setup);
