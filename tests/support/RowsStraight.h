#pragma once
// The straightforward drawing the picture cache replaced: every history row
// scrolled and every row's buffer rewritten per block. The tests compare the
// cache against it and the geometry benchmark measures what the cache saves.

#include "render/core/RowGeometry.h"

#include <cstdint>
#include <vector>

// The rebuild as written: scroll History by one row, store spectrum (Bins
// magnitudes) as row 0 and rewrite every row's buffer; in the oscilloscope mode
// rewrite buffers 0 and 1 from scope. History row r lies at r x FftSize. On the
// log axis every row is taken as coming from setup's transform length.
void BuildRowsStraight(const RowSetup& setup, const float* spectrum, const int32_t* scope,
                       std::vector<int32_t>& history, IRowStore& store);
// Its second half: every row's buffer rewritten from History as it is.
void WriteRowsStraight(const RowSetup& setup, const std::vector<int32_t>& history, IRowStore& store);

// One line strip of a frame: the buffer and the translation it is drawn with.
struct RowDraw {
    int32_t Buffer;
    float ShiftX;
    float ShiftY;
};

// The frame's strips for buffers built by BuildRowsStraight, in drawing order:
// the trace then the baseline in the oscilloscope mode, otherwise the oldest row
// first and row 0 last. Missing buffers are left out.
void PlanRowDrawsStraight(const RowSetup& setup, const IRowStore& store,
                          std::vector<RowDraw>& draws);
