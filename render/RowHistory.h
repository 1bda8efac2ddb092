#pragma once
// App.History, the rows' levels, and the epoch that tells the rows kept in the
// buffers (render/RowRing.h) whether they still show what History holds. Main
// thread only. These are the only writers of History's size and zeros, and each
// one that leaves History or the buffers different from the kept rows moves the
// epoch on with it, so the next build rewrites every row. The rebuild itself
// scrolls History through BuildRows.

#include <cstdint>

// RowCount x FftSize zeros (device set-up and restore).
void SizeHistory();
// Every level zero at the same size (a clear or a mode change).
void ClearHistory();
// Empty, its memory given back (shutdown); the rows are stale.
void ReleaseHistory();
// Moved on by every call above; the rebuild compares it with its own.
uint32_t RowsEpoch();
