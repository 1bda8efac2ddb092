#pragma once
// The picture cache: the spectrogram's or the waterfall's rows as drawn, kept in
// a render-target texture of the client's size between blocks, so that a block
// draws one new row instead of every row and a frame copies the cache onto the
// back buffer in up to four rectangles (the cache's rows never move, so the
// screen's top-left corner lies anywhere in it and the copy wraps around its
// edges). Where each row lies in it: render/core/CacheLayout.h.
//
// Per block: the row that drops off is drawn again in the background colour over
// the pixels it still owns (each row has a depth of its own and this pass uses
// the depth test "equal"); the texels that come back in at the screen's bottom
// row (and the waterfall's left column) are cleared; in the waterfall the row
// that was the newest is drawn again in its muted colours the same way; the new
// row is drawn on top. Anything the cache cannot follow that way (the first
// build, a restore, a clear or a mode change, a colour scheme change, a change of
// the frequency axis, a failed draw, the depths running out) draws every row
// again from History in one pass.
// The cache is derived from History and can always be rebuilt from it.
//
// Threads: everything here, the cache's objects and its state, belongs to the
// main thread. The cache's objects live in the default pool: made by
// CreatePictureCache at every device restore, released by ReleasePictureCache
// before every reset and at shutdown.

#include "render/core/RowGeometry.h"
#include "render/rows/RowRing.h"

#include <cstdint>
#include <vector>

class CRowStream;

// The cache's target and depth surface at the client's size, the row stream, and
// the target cleared to the background. What cannot be made is left out: without
// a target the rows are drawn straight from History by the frames.
void CreatePictureCache();
void ReleasePictureCache();

// Whether the target and its depth surface exist.
bool PictureCacheMade();
// The row stream (it exists without the cache), for the strips drawn directly.
CRowStream& RowStream();

// Pushes the new line (setup.Bins magnitudes of spectrum) onto the ring over
// History and brings the cache up to it: the one-row step when it can, every row
// otherwise. Spectrogram and waterfall only.
void AdvanceRows(RowRing& ring, const RowSetup& setup, const float* spectrum, std::vector<int32_t>& history);

// Draws every row again from History as it is, at setup's axis and colours (the
// frequency axis changed); nothing is pushed. Only once the ring holds setup's rows.
void RedrawPictureCache(RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history);

// The waterfall's newest row drawn again in the muted colours of the rows behind
// it, over its own pixels, once a live row has taken its place at the front
// (render/rows/LiveRow.h): the frame draws the live row on top in the solid colour.
// Once per newest row; the next one-row step does the same for it in any case.
void MuteNewestCachedRow(RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history);

// Copies the cache over the whole back buffer; outside a scene. False when there
// is no cache to show or the copy failed.
bool CopyPictureCache();
// The same for the part of the back buffer inside area (client pixels) only.
bool CopyPictureCacheIn(const IntRect& area);

// What the cache costs, for measuring and tests.
struct PictureCacheCounts {
    uint64_t Rebuilds = 0;   // passes that drew every row
    uint64_t Steps = 0;      // one-row steps
    uint64_t Draws = 0;      // strips drawn into the cache
    uint64_t Bytes = 0;      // memory of the target and the depth surface
};
PictureCacheCounts PictureCacheCost();

// Tests: make the depths run out after `rows` rows (CacheDepthRows by default).
void LimitPictureCacheDepths(int64_t rows);
