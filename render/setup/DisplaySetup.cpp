#include "render/setup/DisplaySetup.h"

#include "analysis/SpectrumSteps.h"
#include "render/core/device/DeviceSizes.h"
#include "render/core/LevelScale.h"
#include "render/overlay/MeterLayout.h"
#include "render/rows/RowHistory.h"
#include "render/rows/VertexBins.h"
#include "state/AppState.h"

int32_t VerticesPerRow() {
    return VerticesPerRowFor(App.ClientRect.Width(), App.FftSize);
}

FrequencyAxis CurrentFrequencyAxis() {
    return {App.FrequencyScale, VerticesPerRow(), TransformLengthOf(App.FftSize, App.LargeSpectrum.load()),
            App.SampleRate};
}

LabelSetup CurrentLabelSetup() {
    return {App.ClientRect, App.WorkMode.load(), App.LargeSpectrum.load(), App.FrequencyScale,
            App.FftSize,    App.SampleRate,      RowStep,                  App.Dpi};
}

RowSetup CurrentRowSetup() {
    RowSetup setup;
    setup.WorkMode = App.WorkMode.load();
    setup.ColorMode = App.ColorMode;
    setup.RowCount = App.RowCount;
    setup.Vertices = VerticesPerRow();
    setup.FftSize = App.FftSize;
    setup.Bins = BinsKeptFor(setup.Vertices, setup.FftSize);
    setup.FrequencyScale = App.FrequencyScale;
    setup.TransformLength = TransformLengthOf(App.FftSize, App.LargeSpectrum.load());
    setup.SampleRate = App.SampleRate;
    setup.Levels = {App.LevelScale, App.LevelFloor};
    setup.ClientRect = App.ClientRect;
    setup.Epoch = RowsEpoch();
    return BoundedSetup(setup);
}

TraceBasis CurrentTraceBasis() {
    TraceBasis basis;
    basis.Kind = App.PeakTrace;
    basis.LevelScale = App.LevelScale;
    basis.FloorDepth = App.LevelFloor;
    basis.FrequencyScale = App.FrequencyScale;
    basis.Vertices = CurrentRowSetup().Vertices;
    basis.ClientWidth = App.ClientRect.Width();
    basis.ClientHeight = App.ClientRect.Height();
    basis.TransformLength = TransformLengthOf(App.FftSize, App.LargeSpectrum.load());
    basis.Resets = App.PeakTraceEpoch;
    return basis;
}

// 20 dB a second on the dBFS scale, whose levels span the floor's depth; a
// tenth of the curve's full height (the gain's ceiling) a second on the
// automatic one.
float TraceFallPerSecond() {
    if (App.LevelScale == DbfsLevels && App.LevelFloor > 0) return DbfsTopLevel * 20.0f / static_cast<float>(App.LevelFloor);
    return static_cast<float>(SpectrumCeiling / 10.0);
}

// The automatic scale has no floor of its own: the bar spans -120 dBFS there.
double CurrentMeterFloor() {
    return App.LevelScale == DbfsLevels ? -static_cast<double>(App.LevelFloor) : AutomaticMeterFloor;
}
