#include "render/RowRing.h"

#include <algorithm>

namespace {

bool SameShape(const RowRing& ring, const RowSetup& setup) {
    return ring.RowCount == setup.RowCount && ring.Vertices == setup.Vertices &&
           ring.FftSize == setup.FftSize;
}

// Whether the slots still hold the buffers the ring wrote (a slot that lost its
// buffer is simply not drawn).
bool DrawsRingBuffers(const RowRing& ring, const RowSetup& setup, const RowStore& store) {
    if (!SameShape(ring, setup)) return false;
    for (int32_t p = 0; p < ring.RowCount; ++p) {
        const void* identity = store.Identity(p);
        if (identity && identity != ring.Buffers[p]) return false;
    }
    return true;
}

bool SameBuffers(const RowRing& ring, const RowSetup& setup, const RowStore& store) {
    if (!SameShape(ring, setup)) return false;
    for (int32_t p = 0; p < ring.RowCount; ++p)
        if (store.Identity(p) != ring.Buffers[p]) return false;
    return true;
}

// Takes on a new set of buffers, count, length or history storage. Row r starts in
// slot r, as the straightforward rebuild has it. The device makes all buffers anew
// at once, zero-filled, and they draw untranslated until written; a new set is
// told by a change of identity or, where the new buffers took the old addresses,
// by a written buffer that is blank again.
void Adopt(RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history,
           const RowStore& store) {
    const bool sameStorage = ring.HistoryData == history.data() && ring.HistorySize == history.size();
    const bool sameBuffers = SameBuffers(ring, setup, store);
    const bool madeAnew = !sameBuffers || (ring.Probe >= 0 && store.IsBlank(ring.Probe));
    if (sameStorage && !madeAnew) return;

    const int32_t rows = setup.RowCount;
    if (ring.RowCount != rows) ring.HistoryHead = 0;
    if (madeAnew) {
        ring.Placement.assign(rows, RowPlacement::AsWritten);
        ring.Buffers.resize(rows);
        ring.RowBuffer.resize(rows);
        for (int32_t p = 0; p < rows; ++p) {
            ring.Buffers[p] = store.Identity(p);
            ring.RowBuffer[p] = ring.Buffers[p] ? p : -1;
        }
        ring.Probe = -1;
    }
    ring.Scratch.resize(rows);
    ring.WrittenIn.assign(rows, 0);
    ring.Newest.assign(rows, 0);
    ring.RowCount = rows;
    ring.Vertices = setup.Vertices;
    ring.FftSize = setup.FftSize;
    ring.HistoryData = history.data();
    ring.HistorySize = history.size();
    ring.WitnessKnown = false;
}

// Whether History still holds what the ring last left in it, as far as the witness
// tells (a zeroing always shows).
bool HistoryUnchanged(const RowRing& ring, const std::vector<int32_t>& history) {
    if (!ring.WitnessKnown || ring.Witness < 0) return true;
    return history[static_cast<size_t>(ring.Witness)] == ring.WitnessValue;
}

// First non-zero used entry of history row `historyRow`, as an index into History; -1 if none.
int64_t NonZeroEntry(const RowRing& ring, const std::vector<int32_t>& history, int32_t historyRow) {
    const size_t start = static_cast<size_t>(historyRow) * ring.FftSize;
    for (int32_t i = 0; i < ring.Vertices; ++i)
        if (history[start + i] != 0) return static_cast<int64_t>(start + i);
    return -1;
}

// After the new line went into the head row. The newest row with a non-zero entry
// is the new row, or else the one the witness was in, unless that row was the
// oldest and has just been overwritten: then every row is zero.
void UpdateWitness(RowRing& ring, const std::vector<int32_t>& history) {
    int64_t found = NonZeroEntry(ring, history, ring.HistoryHead);
    if (found < 0 && ring.WitnessKnown && ring.Witness >= 0 &&
        ring.Witness / ring.FftSize != ring.HistoryHead)
        found = ring.Witness;
    if (found < 0 && !ring.WitnessKnown)
        for (int32_t row = 1; row < ring.RowCount && found < 0; ++row)
            found = NonZeroEntry(ring, history, HistoryRowOf(ring, row));
    ring.Witness = found;
    ring.WitnessValue = found >= 0 ? history[static_cast<size_t>(found)] : 0;
    ring.WitnessKnown = true;
}

// Every drawn row's buffer moves on to the next row. A buffer with nowhere to go
// (the oldest row's, or one before a gap) is handed to a row that has none (row 0,
// or one after a gap); those are marked for writing.
void ScrollBuffers(RowRing& ring) {
    std::vector<int32_t>& rows = ring.RowBuffer;
    std::vector<int32_t>& freed = ring.Scratch;
    const int32_t last = ring.RowCount - 1;
    int32_t freedCount = 0;
    for (int32_t r = last; r >= 0; --r)
        if (rows[r] >= 0 && (r == last || rows[r + 1] < 0)) freed[freedCount++] = rows[r];
    // Top down, so that rows[r - 1] still names the buffer it had before the scroll.
    int32_t handed = 0;
    for (int32_t r = last; r >= 0; --r) {
        if (rows[r] < 0) continue;
        if (r > 0 && rows[r - 1] >= 0) {
            rows[r] = rows[r - 1];
        } else {
            rows[r] = freed[handed++];
            ring.WrittenIn[rows[r]] = 0;
        }
    }
}

// The oscilloscope's two buffers are those of rows 0 and 1; its history is untouched.
void BuildScope(RowRing& ring, const RowSetup& setup, const int32_t* scope, RowStore& store) {
    const int32_t baseline = ring.RowCount > 0 ? ring.RowBuffer[0] : -1;
    const int32_t trace = ring.RowCount > 1 ? ring.RowBuffer[1] : -1;
    const ScopeRowsWritten written = BuildScopeRows(setup, scope, store, baseline, trace);
    auto mark = [&](int32_t slot, bool done) {
        if (slot < 0) return;
        // Written or not, it no longer holds a spectrum row the next build could keep.
        ring.WrittenIn[slot] = 0;
        ring.Newest[slot] = 0;
        if (!done) return;
        ring.Placement[slot] = RowPlacement::AsWritten;
        ring.Probe = slot;
    };
    mark(baseline, written.Baseline);
    mark(trace, written.Trace);
}

void WriteRow(RowRing& ring, int32_t row, const std::vector<int32_t>& history, RowStore& store) {
    const int32_t slot = ring.RowBuffer[row];
    if (!store.Identity(slot)) return;
    LineVertex* out = store.Open(slot);
    if (!out) return;
    const int32_t* levels = history.data() + static_cast<size_t>(HistoryRowOf(ring, row)) * ring.FftSize;
    const bool waterfall = ring.Mode == RowMode::Waterfall;
    if (waterfall)
        WriteWaterfallRow(out, levels, ring.Vertices, 0, ring.Scheme, row == 0);
    else
        WriteSpectrogramRow(out, levels, ring.Vertices, 0, ring.Scheme);
    store.Close(slot);
    ring.Placement[slot] = waterfall ? RowPlacement::Waterfall : RowPlacement::Spectrogram;
    ring.WrittenIn[slot] = ring.Generation;
    ring.Newest[slot] = waterfall && row == 0;
    ring.Probe = slot;
}

}  // namespace

void BuildRows(RowRing& ring, const RowSetup& given, const float* spectrum, const int32_t* scope,
               std::vector<int32_t>& history, RowStore& store) {
    const RowSetup setup = BoundedSetup(given);
    if (setup.Vertices == 0) return;
    Adopt(ring, setup, history, store);

    const RowMode mode = RowModeOf(setup.WorkMode);
    if (mode == RowMode::Scope) {
        BuildScope(ring, setup, scope, store);
        return;
    }
    if (!HistoryFits(setup, history) || ring.RowCount == 0) return;

    const int32_t scheme = SchemeOf(setup.ColorMode);
    const bool historyChanged = !HistoryUnchanged(ring, history);
    if (historyChanged || mode != ring.Mode || scheme != ring.Scheme) {
        ++ring.Generation;
        ring.Mode = mode;
        ring.Scheme = scheme;
    }

    // The oldest history row takes the new line.
    ring.HistoryHead = (ring.HistoryHead + ring.RowCount - 1) % ring.RowCount;
    int32_t* newest = history.data() + static_cast<size_t>(ring.HistoryHead) * ring.FftSize;
    for (int32_t i = 0; i < ring.Vertices; ++i) newest[i] = LevelOf(spectrum[i]);
    UpdateWitness(ring, history);
    ScrollBuffers(ring);

    for (int32_t row = 0; row < ring.RowCount; ++row) {
        const int32_t slot = ring.RowBuffer[row];
        if (slot < 0) continue;
        const bool current = ring.WrittenIn[slot] == ring.Generation && !(row > 0 && ring.Newest[slot]);
        if (!current) WriteRow(ring, row, history, store);
    }
}

void PlanRowDraws(const RowRing& ring, const RowSetup& given, const RowStore& store,
                  std::vector<RowDraw>& draws) {
    const RowSetup setup = BoundedSetup(given);
    if (setup.Vertices == 0 || !DrawsRingBuffers(ring, setup, store)) {
        PlanRowDrawsStraight(setup, store, draws);
        return;
    }
    draws.clear();
    auto add = [&](int32_t row) {
        const int32_t slot = ring.RowBuffer[row];
        if (slot < 0 || !store.Identity(slot)) return;
        const float shift = static_cast<float>(row);
        switch (ring.Placement[slot]) {
        case RowPlacement::AsWritten: draws.push_back({slot, 0.0f, 0.0f}); break;
        case RowPlacement::Spectrogram: draws.push_back({slot, 0.0f, shift}); break;
        case RowPlacement::Waterfall: draws.push_back({slot, shift, shift}); break;
        }
    };
    if (RowModeOf(setup.WorkMode) == RowMode::Scope) {
        if (ring.RowCount > 1) add(1);
        if (ring.RowCount > 0) add(0);
        return;
    }
    for (int32_t row = ring.RowCount - 1; row >= 0; --row) add(row);
}

int32_t HistoryRowOf(const RowRing& ring, int32_t row) {
    return ring.RowCount > 0 ? (ring.HistoryHead + row) % ring.RowCount : row;
}
