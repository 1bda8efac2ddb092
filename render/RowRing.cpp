#include "render/RowRing.h"

#include <algorithm>
#include <cstddef>

namespace {

bool KeepsRowsFor(const RowRing& ring, const RowSetup& setup) {
    return ring.RowCount == setup.RowCount && ring.Vertices == setup.Vertices &&
           ring.FftSize == setup.FftSize;
}

bool EverySlotHasABuffer(const RowSetup& setup, const RowStore& store) {
    for (int32_t slot = 0; slot < setup.RowCount; ++slot)
        if (!store.HasBuffer(slot)) return false;
    return true;
}

int32_t SlotOf(const RowRing& ring, int32_t row) {
    return (ring.Head + row) % ring.RowCount;
}

// Stops keeping rows, with History back in the plain order (row r at r x FftSize)
// that the straightforward rebuild and a newly adopted ring both read. After a new
// epoch History holds nothing worth turning.
void LetGo(RowRing& ring, const RowSetup& setup, std::vector<int32_t>& history) {
    const size_t used = static_cast<size_t>(std::max(ring.RowCount, 0)) * ring.FftSize;
    if (ring.Head != 0 && ring.Epoch == setup.Epoch && history.size() >= used)
        std::rotate(history.begin(), history.begin() + static_cast<ptrdiff_t>(ring.Head) * ring.FftSize,
                    history.begin() + static_cast<ptrdiff_t>(used));
    ring.RowCount = -1;
    ring.Head = 0;
}

// Takes over the buffers as the straightforward rebuild leaves them: row r in slot
// r, drawn as written, none of them current.
void Adopt(RowRing& ring, const RowSetup& setup, std::vector<int32_t>& history) {
    LetGo(ring, setup, history);
    ring.RowCount = setup.RowCount;
    ring.Vertices = setup.Vertices;
    ring.FftSize = setup.FftSize;
    ring.Placement.assign(static_cast<size_t>(setup.RowCount), RowPlacement::AsWritten);
    ring.Complete = false;
}

// The oscilloscope writes the buffers of rows 0 and 1 and leaves History and the
// other rows as they are, so a switch back draws them where they were.
void BuildScope(RowRing& ring, const RowSetup& setup, const int32_t* scope, RowStore& store) {
    const int32_t baseline = ring.RowCount > 0 ? SlotOf(ring, 0) : -1;
    const int32_t trace = ring.RowCount > 1 ? SlotOf(ring, 1) : -1;
    const ScopeRowsWritten written = BuildScopeRows(setup, scope, store, baseline, trace);
    if (written.Baseline) ring.Placement[baseline] = RowPlacement::AsWritten;
    if (written.Trace) ring.Placement[trace] = RowPlacement::AsWritten;
}

// Row `row` as it lies at row 0; false when its buffer cannot be locked.
bool WriteRow(RowRing& ring, int32_t row, const std::vector<int32_t>& history, RowStore& store) {
    const int32_t slot = SlotOf(ring, row);
    LineVertex* out = store.Open(slot);
    if (!out) return false;
    const int32_t* levels = history.data() + static_cast<size_t>(slot) * ring.FftSize;
    const bool waterfall = ring.Mode == RowMode::Waterfall;
    if (waterfall)
        WriteWaterfallRow(out, levels, ring.Vertices, 0, ring.Scheme, row == 0);
    else
        WriteSpectrogramRow(out, levels, ring.Vertices, 0, ring.Scheme);
    store.Close(slot);
    ring.Placement[slot] = waterfall ? RowPlacement::Waterfall : RowPlacement::Spectrogram;
    return true;
}

}  // namespace

void BuildRows(RowRing& ring, const RowSetup& given, const float* spectrum, const int32_t* scope,
               std::vector<int32_t>& history, RowStore& store) {
    const RowSetup setup = BoundedSetup(given);
    if (setup.Vertices == 0) return;
    if (!EverySlotHasABuffer(setup, store)) {
        LetGo(ring, setup, history);
        BuildRowsStraight(setup, spectrum, scope, history, store);
        return;
    }
    if (!KeepsRowsFor(ring, setup)) Adopt(ring, setup, history);

    const RowMode mode = RowModeOf(setup.WorkMode);
    if (mode == RowMode::Scope) {
        BuildScope(ring, setup, scope, store);
        ring.Mode = mode;   // the spectrum rows must all be written again after it
        return;
    }
    if (!HistoryFits(setup, history) || ring.RowCount == 0) return;

    const int32_t scheme = SchemeOf(setup.ColorMode);
    const bool everyRow = !ring.Complete || ring.Epoch != setup.Epoch || ring.Mode != mode ||
                          ring.Scheme != scheme;
    ring.Epoch = setup.Epoch;
    ring.Mode = mode;
    ring.Scheme = scheme;

    // The oldest row's history row and buffer take the new line.
    ring.Head = (ring.Head + ring.RowCount - 1) % ring.RowCount;
    int32_t* newest = history.data() + static_cast<size_t>(ring.Head) * ring.FftSize;
    for (int32_t i = 0; i < ring.Vertices; ++i) newest[i] = LevelOf(spectrum[i]);

    // Otherwise the new row, and in the waterfall the previous newest one, which
    // loses its solid colour.
    const int32_t changed = mode == RowMode::Waterfall ? 2 : 1;
    const int32_t rows = everyRow ? ring.RowCount : std::min(ring.RowCount, changed);
    bool complete = true;
    for (int32_t row = 0; row < rows; ++row) complete = WriteRow(ring, row, history, store) && complete;
    ring.Complete = complete;
}

void PlanRowDraws(const RowRing& ring, const RowSetup& given, const RowStore& store,
                  std::vector<RowDraw>& draws) {
    const RowSetup setup = BoundedSetup(given);
    if (setup.Vertices == 0 || !KeepsRowsFor(ring, setup) || !EverySlotHasABuffer(setup, store)) {
        PlanRowDrawsStraight(setup, store, draws);
        return;
    }
    draws.clear();
    auto add = [&](int32_t row) {
        const int32_t slot = SlotOf(ring, row);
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
    return ring.RowCount > 0 ? SlotOf(ring, row) : row;
}
