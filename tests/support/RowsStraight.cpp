/*
 * Draws the row history the plain way: turns a spectrum into integer levels, shifts the history by
 * one row and writes a vertex buffer for each row through the store. BuildRowsStraight changes the
 * history and then hands it to WriteRowsStraight, which only reads it. PlanRowDrawsStraight lists
 * the buffers the store already has, so it belongs after a build. Each function bounds the setup
 * it is given, and none does anything useful with zero vertices.
 */
#include "tests/support/RowsStraight.h"

#include "render/rows/VertexBins.h"

#include <algorithm>

void BuildRowsStraight(const RowSetup& given, const float* spectrum, const int32_t* scope,
                       std::vector<int32_t>& history, IRowStore& store) {
    const RowSetup setup = BoundedSetup(given);
    const int32_t n = setup.Vertices;
    if (n == 0) return;
    const RowMode mode = RowModeOf(setup.WorkMode);
    if (mode == RowMode::Scope) {
        // A setup with one row passes -1 for the second buffer, and one with no rows passes -1 for
        // both.
        BuildScopeRows(setup, scope, store, setup.RowCount > 0 ? 0 : -1, setup.RowCount > 1 ? 1 : -1);
        return;
    }
    if (!HistoryFits(setup, history) || setup.RowCount == 0) return;
    int32_t* rows = history.data();
    const size_t stride = static_cast<size_t>(setup.FftSize);
    // Goes from the oldest row down, so a row is copied on before it is overwritten: with four
    // rows, 2 goes to 3, 1 to 2, 0 to 1. Counting up would spread row 0 over the whole history.
    for (int32_t r = setup.RowCount - 1; r >= 1; --r)
        std::copy_n(rows + (r - 1) * stride, setup.Bins, rows + r * stride);
    for (int32_t i = 0; i < setup.Bins; ++i) rows[i] = LevelOf(spectrum[i]);
    WriteRowsStraight(setup, history, store);
}

void WriteRowsStraight(const RowSetup& given, const std::vector<int32_t>& history, IRowStore& store) {
    const RowSetup setup = BoundedSetup(given);
    const int32_t n = setup.Vertices;
    const RowMode mode = RowModeOf(setup.WorkMode);
    if (n == 0 || mode == RowMode::Scope || !HistoryFits(setup, history)) return;
    const bool log = setup.FrequencyScale == LogScale;
    // The reference drawing makes its table for each call; the program keeps it (RowRing).
    const std::vector<VertexBins> table =
        log ? LogVertexBins(n, setup.TransformLength, setup.SampleRate, setup.Bins) : std::vector<VertexBins>();
    std::vector<int32_t> mapped(log ? static_cast<size_t>(n) : 0, 0);
    const size_t stride = static_cast<size_t>(setup.FftSize);
    const int32_t scheme = SchemeOf(setup.ColorMode);
    for (int32_t r = 0; r < setup.RowCount; ++r) {
        const int32_t* levels = history.data() + r * stride;
        // A table of any other size than n leaves the row with its unmapped levels.
        if (log && table.size() == mapped.size()) {
            MapLevels(table, levels, mapped.data());
            levels = mapped.data();
        }
        WriteBuffer(store, r, [&](LineVertex* out) { WriteSpectrumRow(out, levels, n, r, mode, scheme); });
    }
}

void PlanRowDrawsStraight(const RowSetup& given, const IRowStore& store, std::vector<RowDraw>& draws) {
    draws.clear();
    const RowSetup setup = BoundedSetup(given);
    if (setup.Vertices == 0) return;
    auto add = [&](int32_t buffer) {
        if (store.HasBuffer(buffer)) draws.push_back({buffer, 0.0f, 0.0f});
    };
    if (RowModeOf(setup.WorkMode) == RowMode::Scope) {
        if (setup.RowCount > 1) add(1);
        if (setup.RowCount > 0) add(0);
        return;
    }
    for (int32_t r = setup.RowCount - 1; r >= 0; --r) add(r);
}
