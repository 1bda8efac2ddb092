#pragma once
// App.History, the rows' levels, and the epoch that tells the ring of rows
// (render/rows/RowRing.h), and with it the picture cache, whether they still show
// what History holds. Main thread only. These are the only writers of History's
// size and zeros, and each one that leaves History different from the kept rows
// moves the epoch on with it, so that the ring starts again and the next build
// draws every row anew. The rebuild itself pushes each new line into History
// through the ring (AdvanceRows, render/device/cache/PictureCache.h).

#include <cstdint>

// RowCount x HistoryRowLength zeros (device set-up and restore).
void SizeHistory();
// Every level zero at the same size (a clear or a mode change).
void ClearHistory();
// Empty, its memory given back (shutdown); the rows are stale.
void ReleaseHistory();
// Moved on by every call above; the rebuild compares it with its own.
uint32_t RowsEpoch();
