#pragma once
// Where the axis labels go: the time axis under the oscilloscope baseline, the
// frequency axis in the strip below the newest spectrum row. Text space is client
// pixels with the origin at the top-left corner and y downward. Portable.

#include "render/core/RowLayout.h"
#include "state/values/IntRect.h"

#include <cstdint>
#include <string>
#include <vector>

// Text formats of the labels (same values as the platform's DT_ flags).
inline constexpr uint32_t LabelLeft = 0x0;     // DT_LEFT
inline constexpr uint32_t LabelCenter = 0x1;   // DT_CENTER

struct AxisLabel {
    std::string Text;
    IntRect Box;
    uint32_t Format = LabelLeft;
};

struct LabelSetup {
    IntRect ClientRect;
    int32_t WorkMode = 1;
    int32_t LargeSpectrum = 1;
    int32_t FrequencyScale = 0;   // LinearScale or LogScale
    int32_t FftSize = 8192;
    int32_t SampleRate = 48000;
    int32_t XStep = RowStep;
    // What the text's strip and boxes are scaled by (state/values/Dpi.h); the
    // columns they stand at are the geometry's, never scaled.
    int32_t Dpi = 96;
    // The spectrogram's rows: how many, and the samples from one to the next.
    int32_t RowCount = 0;
    int32_t RowStepSamples = 8192;
    // The client row below the help, status, peak and level lines where they are
    // drawn (0 where they are not): the time labels keep below it.
    int32_t TextBottom = 0;
};

// The seconds from one spectrogram time label to the next: of 1, 2, 5, 10,
// 20, 30, 60 and 120, the one whose rows come nearest to 100 pixels at 96 DPI.
int32_t SecondsPerTimeLabel(const LabelSetup& setup);

// Mode 2: "0 ms", "5 ms", ... every SampleRate / (XStep x 100) pixels across
// the client width from RowLeft. Other modes, linear axis: frequency labels 500 Hz apart
// (1000 Hz with the wide spectrum), six at least and on at the same spacing as far
// as the last vertex. Log axis: 20, 50, 100, ... 20k centred on their
// frequencies, the 2s and then the 5s left out where neighbours would overlap.
// The spectrogram also gets time labels at its left edge: "0 s" at row 0 and
// "-20 s", "-40 s" ... (SecondsPerTimeLabel) at the rows that many seconds
// older, as far as the rows go and no higher than the text lines stand (at
// least 100 pixels at 96 DPI, and below TextBottom).
std::vector<AxisLabel> LayoutAxisLabels(const LabelSetup& setup);
