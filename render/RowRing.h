#pragma once
// The rebuild that keeps the rows it has already written.
//
// A row's colours depend only on its history levels, the vertex index, the scheme
// and, in the waterfall, whether it is the newest row; its position depends on its
// row number only through a shift (spectrogram: 1 pixel up per row; waterfall: 1
// right and 1 up). So every row buffer holds its row as it would lie at row 0, and
// each frame draws it translated by its current row number. When the rows scroll,
// each buffer moves on with its row; the buffer of the oldest row takes the new one.
// History rows form a ring the same way: a head index moves instead of rows being
// copied. Per block that is one new row (plus, in the waterfall, one recoloured
// row) instead of every row.
//
// History row r (0 the newest) therefore lies at ((HistoryHead + r) mod RowCount)
// x FftSize. Zeroing or resizing the whole vector keeps it valid.
//
// A slot without a buffer (a failed creation) leaves its row undrawn, as it does
// in the straightforward rebuild: the row before such a gap has no buffer to move
// on to, and the row after it takes the freed buffer and is written anew.
//
// Everything is rewritten once when the scheme or the mode changes, when the
// buffers, their count or their length change, and when History was zeroed from
// outside (a clear, a resize). That is told without being told: the ring keeps one
// non-zero entry of the newest row that has any (the witness) and its value; if
// the entry reads differently at the next build, History was changed. With no
// witness every used entry is zero, and zeroing changes nothing drawn.

#include "render/RowGeometry.h"

#include <cstdint>
#include <vector>

// How a buffer's vertices are translated when drawn at row r.
enum class RowPlacement : uint8_t {
    AsWritten,     // no translation: oscilloscope rows, fresh buffers
    Spectrogram,   // (0, r)
    Waterfall,     // (r, r)
};

struct RowRing {
    // What the ring was set up for.
    int32_t RowCount = -1;
    int32_t Vertices = -1;
    int32_t FftSize = -1;
    const int32_t* HistoryData = nullptr;
    size_t HistorySize = 0;
    std::vector<const void*> Buffers;
    int32_t Probe = -1;   // a buffer written here, to tell whether the set was made anew

    int32_t HistoryHead = 0;           // history row of row 0
    std::vector<int32_t> RowBuffer;    // per row: the buffer drawn for it, -1 for none
    std::vector<int32_t> Scratch;
    // Rows written in the current generation with Mode and Scheme are up to date.
    uint64_t Generation = 1;
    RowMode Mode = RowMode::Spectrogram;
    int32_t Scheme = -1;
    // The witness: index into History and value of a non-zero entry in the newest
    // row that has one; -1 when every used entry is zero. Unknown after a restart.
    int64_t Witness = -1;
    int32_t WitnessValue = 0;
    bool WitnessKnown = false;

    // Per buffer.
    std::vector<RowPlacement> Placement;
    std::vector<uint64_t> WrittenIn;   // generation it was last written in; 0: never
    std::vector<uint8_t> Newest;       // holds the waterfall's solid newest row
};

// Same result as BuildRowsStraight, drawn through PlanRowDraws: the same strips in
// the same order at the same places with the same colours.
void BuildRows(RowRing& ring, const RowSetup& setup, const float* spectrum, const int32_t* scope,
               std::vector<int32_t>& history, RowStore& store);

// The frame's strips, oldest first, each with its row's translation. Buffers the
// ring did not build for (a fresh set after a reset) draw as the straightforward
// rebuild left them.
void PlanRowDraws(const RowRing& ring, const RowSetup& setup, const RowStore& store,
                  std::vector<RowDraw>& draws);

// The history row that holds row `row` (0 the newest), for readers of History.
int32_t HistoryRowOf(const RowRing& ring, int32_t row);
