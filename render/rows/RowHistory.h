#pragma once
// One scene's History, the rows' levels, and the epoch that tells the scene's
// ring of rows (render/rows/RowRing.h), and with it the picture cache, whether
// they still show what History holds. Each window's scene holds its own, so one
// window's restore or clear leaves another's rows alone. Main thread only.
// Size, Clear and Release are the only writers of the levels' size and zeros,
// and each one that leaves them different from the kept rows moves the epoch on
// with it, so that the ring starts again and the next build draws every row
// anew. The rebuild itself pushes each new line into the levels through the
// ring (AdvanceRows, render/device/cache/PictureCache.h).

#include <cstdint>
#include <vector>

class CRowHistory {
public:
    // rowCount x rowLength zeros (device set-up and restore).
    void Size(int32_t rowCount, int32_t rowLength);
    // Every level zero at the same size (a clear or a mode change).
    void Clear();
    // Empty, its memory given back (shutdown); the rows are stale.
    void Release();
    // Moved on by every call above; the rebuild compares it with its own.
    uint32_t Epoch() const { return RowsEpoch; }

    // The ring pushes its rows in place; their size is left to the calls above.
    std::vector<int32_t>& Levels() { return Rows; }
    const std::vector<int32_t>& Levels() const { return Rows; }

private:
    std::vector<int32_t> Rows;
    uint32_t RowsEpoch = 0;
};
