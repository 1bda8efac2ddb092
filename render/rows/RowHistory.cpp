/*
 * Sizes, zeroes or frees one block of row levels, and moves the epoch on even when the contents
 * come out the same.
 */
#include "render/rows/RowHistory.h"

#include <algorithm>
#include <cstddef>

void CRowHistory::Size(int32_t rowCount, int32_t rowLength) {
    Rows.assign(static_cast<size_t>(std::max(rowCount, 0)) * static_cast<size_t>(std::max(rowLength, 0)), 0);
    ++RowsEpoch;
}

void CRowHistory::Clear() {
    std::fill(Rows.begin(), Rows.end(), 0);
    ++RowsEpoch;
}

void CRowHistory::Release() {
    Rows.clear();
    Rows.shrink_to_fit();
    ++RowsEpoch;
}
