#pragma once
// The rebuild that keeps the rows it has already written.
//
// A row's colours depend only on its history levels, the vertex index, the scheme
// and, in the waterfall, whether it is the newest row; its position depends on its
// row number only through a shift (spectrogram: 1 pixel up per row; waterfall: 1
// right and 1 up). So every row buffer holds its row as it would lie at row 0, and
// each frame draws it translated by its current row number. History rows and
// buffers turn together as one ring: row r (0 the newest) lies in History row and
// buffer slot (Head + r) mod RowCount, and a new block takes the oldest row's place
// instead of moving every row. Per block that is one new row (plus, in the
// waterfall, the previous newest row recoloured) instead of every row.
//
// Everything is rewritten once when the display epoch changes (the program advances
// it whenever the buffers or History are made anew or zeroed), when the scheme, the
// mode, the row count or a row's length changes, and after a build that could not
// lock a buffer it meant to write. Until then (a scheme or a stored mode waits for
// the next build) the buffers keep their places: after a clear they still hold their rows,
// drawn where they were as in the straightforward rebuild; after a restore they are
// blank, and a blank strip draws nothing wherever it is placed.
//
// Kept rows need a buffer in every slot. While a slot has none (its creation failed,
// or the device let go of the buffers) the straightforward rebuild does the work,
// over History put back in its plain order; the next build that finds every buffer
// takes them over again.

#include "render/RowGeometry.h"

#include <cstdint>
#include <vector>

// How a buffer's vertices are translated when drawn at row r.
enum class RowPlacement : uint8_t {
    AsWritten,     // no translation: oscilloscope rows, rows the ring did not write
    Spectrogram,   // (0, r)
    Waterfall,     // (r, r)
};

struct RowRing {
    // The shape the rows are kept for; RowCount -1 while none are (before the first
    // build, and while the straightforward rebuild has the buffers).
    int32_t RowCount = -1;
    int32_t Vertices = 0;
    int32_t FftSize = 0;
    int32_t Head = 0;

    // What the last build was made with.
    uint32_t Epoch = 0;
    RowMode Mode = RowMode::Spectrogram;
    int32_t Scheme = -1;
    bool Complete = false;   // it wrote every buffer it meant to

    std::vector<RowPlacement> Placement;   // per buffer slot
};

// Same result as BuildRowsStraight, drawn through PlanRowDraws: the same strips in
// the same order at the same places with the same colours.
void BuildRows(RowRing& ring, const RowSetup& setup, const float* spectrum, const int32_t* scope,
               std::vector<int32_t>& history, RowStore& store);

// The frame's strips, oldest first, each with its row's translation.
void PlanRowDraws(const RowRing& ring, const RowSetup& setup, const RowStore& store,
                  std::vector<RowDraw>& draws);

// The history row that holds row `row` (0 the newest) after the last build, for
// readers of History.
int32_t HistoryRowOf(const RowRing& ring, int32_t row);
