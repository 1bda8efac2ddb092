#pragma once
// The values of the display settings in the record, by name. The stored
// settings and the keys use these numbers, so they never change.

#include <cstdint>

// WorkMode and RequestedMode.
inline constexpr int32_t SpectrogramMode = 0;
inline constexpr int32_t WaterfallMode = 1;
inline constexpr int32_t OscilloscopeMode = 2;

// TextLevel: what the overlay shows.
inline constexpr int32_t TextLabelsAndHelp = 0;
inline constexpr int32_t TextLabelsOnly = 1;
inline constexpr int32_t TextNone = 2;

// ColorMode: the colour scheme of the rows.
inline constexpr int32_t RedScheme = 0;
inline constexpr int32_t GreenScheme = 1;
inline constexpr int32_t BlueScheme = 2;
inline constexpr int32_t HeatScheme = 3;

// LargeSpectrum: the wide spectrum, from a transform of half the length.
inline constexpr int32_t LargeSpectrumOff = 0;
inline constexpr int32_t LargeSpectrumOn = 1;

// FrequencyScale: how the spectrogram and the waterfall spread the frequencies.
inline constexpr int32_t LinearScale = 0;
inline constexpr int32_t LogScale = 1;

// Average: the live rows and the history shown as their power average.
inline constexpr int32_t AverageOff = 0;
inline constexpr int32_t AverageOn = 1;

// PeakTrace: the trace over the waterfall's newest curve.
inline constexpr int32_t PeakTraceNone = 0;
inline constexpr int32_t PeakHold = 1;
inline constexpr int32_t MaxHold = 2;
// LevelScale: what a row's levels are measured against.
inline constexpr int32_t AutomaticLevels = 0;   // the gained magnitudes, linear
inline constexpr int32_t DbfsLevels = 1;        // dBFS from a floor up to 0

// LevelFloor: the dBFS scale's floor, as its depth in dB below full scale.
inline constexpr int32_t DefaultFloorDepth = 120;
inline constexpr int32_t ShallowestFloorDepth = 40;
inline constexpr int32_t DeepestFloorDepth = 160;
inline constexpr int32_t FloorDepthStep = 10;

// HistoryRowStep: samples from one history row to the next, the T key's
// choices in its order. The default makes one row of every block of 8192
// samples; the shorter steps make rows that overlap.
inline constexpr int32_t DefaultRowStep = 8192;
inline constexpr int32_t RowSteps[] = {8192, 4096, 2048, 1024};

// TransformSize: the points of each row's transform, the F key's choices in
// its order. The wide spectrum halves the transform, as at every size.
inline constexpr int32_t DefaultTransformSize = 8192;
inline constexpr int32_t TransformSizes[] = {8192, 16384, 32768, 4096};
inline constexpr int32_t LargestTransformSize = 32768;

// size when it is one of TransformSizes, the default otherwise.
constexpr int32_t ValidTransformSize(int32_t size) {
    for (const int32_t choice : TransformSizes)
        if (size == choice) return size;
    return DefaultTransformSize;
}
