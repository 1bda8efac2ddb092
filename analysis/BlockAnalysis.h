#pragma once
// The per-block analysis (capture thread) and the clearing of what it shows
// (main thread).

#include <cstdint>

// Capture thread: turns one block of 16-bit samples into the analysis output
// (analysis/AnalysisOutput.h): SpectrumLine in the spectrogram and waterfall,
// ScopeSamples in the oscilloscope, in every mode the frequency of the block's
// strongest peak (analysis/PeakFrequency.h), and raises GeometryDirty. A block that begins
// while the main thread reads the output is dropped whole. The result is computed
// privately and published in one step. A block is also dropped (nothing written,
// no GeometryDirty) when the array it would fill holds fewer than FftSize
// entries, or when memory for its transform cannot be had. A negative count, or
// null samples, count as an empty block (all zeros).
// The window weights and the transform's tables are kept from one block to the
// next, so blocks are to come from one thread at a time.
void AnalyseBlock(const int16_t* samples, int32_t count);

// Main thread: zeroes SpectrumLine and ScopeSamples, whatever their sizes (the
// rows' History is the display's: render/RowHistory.h). Does not raise
// GeometryDirty.
void ClearAnalysis();
