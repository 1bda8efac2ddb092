/*
 * Gathers the global App settings and one window's sizes into the plain structures the row, axis,
 * label and trace code takes. Nothing is cached, so each call reflects the settings at that
 * moment. Transform size and length come from the two helpers below, which keeps the axis, labels,
 * rows and trace in agreement.
 */
#include "render/setup/DisplaySetup.h"

#include "analysis/spectrum/SpectrumSteps.h"
#include "render/core/device/DeviceSizes.h"
#include "render/core/LevelScale.h"
#include "render/overlay/MeterLayout.h"
#include "render/rows/VertexBins.h"
#include "state/AppState.h"
#include "state/values/DisplayModes.h"

namespace {

int32_t TransformSizeNow() { return ValidTransformSize(App.TransformSize.load()); }

int32_t TransformLengthNow() { return TransformLengthOf(TransformSizeNow(), App.LargeSpectrum.load()); }

}  // namespace

int32_t VerticesPerRow(const WindowDisplay& window) {
    return VerticesPerRowFor(window.ClientRect.Width(), App.FftSize);
}

FrequencyAxis CurrentFrequencyAxis(const WindowDisplay& window) {
    return {App.FrequencyScale, VerticesPerRow(window), TransformLengthNow(), App.SampleRate};
}

LabelSetup CurrentLabelSetup(const WindowDisplay& window) {
    // Filled by position, so the order must follow LabelSetup's fields; the row count and the
    // history's row step are set by name afterwards.
    LabelSetup setup{window.ClientRect, App.WorkMode.load(), App.LargeSpectrum.load(), App.FrequencyScale,
                     TransformSizeNow(), App.SampleRate,  RowStep,                  window.Dpi};
    setup.RowCount = window.RowCount;
    setup.RowStepSamples = App.HistoryRowStep.load();
    return setup;
}

RowSetup CurrentRowSetup(const WindowDisplay& window) {
    RowSetup setup;
    setup.WorkMode = App.WorkMode.load();
    setup.ColorMode = App.ColorMode;
    setup.RowCount = window.RowCount;
    setup.Vertices = VerticesPerRow(window);
    // The history's own row length goes here, while App.FftSize becomes ScopeLength below.
    setup.FftSize = App.HistoryRowLength;
    setup.ScopeLength = App.FftSize;
    // Depends on Vertices, so it must come after that is set.
    setup.Bins = BinsKeptFor(setup.Vertices, TransformSizeNow());
    setup.FrequencyScale = App.FrequencyScale;
    setup.TransformLength = TransformLengthNow();
    setup.SampleRate = App.SampleRate;
    setup.Levels = {App.LevelScale, App.LevelFloor};
    setup.RowStepSamples = App.HistoryRowStep.load();
    setup.ClientRect = window.ClientRect;
    setup.Epoch = window.History.Epoch();
    return BoundedSetup(setup);
}

TraceBasis CurrentTraceBasis(const WindowDisplay& window) {
    TraceBasis basis;
    basis.Kind = App.PeakTrace;
    basis.LevelScale = App.LevelScale;
    basis.FloorDepth = App.LevelFloor;
    basis.FrequencyScale = App.FrequencyScale;
    // Taken from the bounded row setup rather than from VerticesPerRow, so the trace has as many
    // vertices as the rows even where BoundedSetup changes the count.
    basis.Vertices = CurrentRowSetup(window).Vertices;
    basis.ClientWidth = window.ClientRect.Width();
    basis.ClientHeight = window.ClientRect.Height();
    basis.TransformLength = TransformLengthNow();
    basis.RowStep = App.HistoryRowStep.load();
    basis.Resets = App.PeakTraceEpoch;
    return basis;
}

// 20 dB a second on the dBFS scale, whose levels span the floor's depth; a
// tenth of the curve's full height (the gain's ceiling) a second on the
// automatic one.
float TraceFallPerSecond() {
    // With a floor depth of 120, a sixth of DbfsTopLevel a second, so a full-height peak takes six
    // seconds to fall. A depth of zero would divide by zero and takes the automatic rate instead.
    if (App.LevelScale == DbfsLevels && App.LevelFloor > 0) return DbfsTopLevel * 20.0f / static_cast<float>(App.LevelFloor);
    return static_cast<float>(SpectrumCeiling / 10.0);
}

// The automatic scale has no floor of its own: the bar spans -120 dBFS there.
double CurrentMeterFloor() {
    // LevelFloor is stored as a positive depth, so 90 becomes -90 dBFS.
    return App.LevelScale == DbfsLevels ? -static_cast<double>(App.LevelFloor) : AutomaticMeterFloor;
}
