#pragma once
// The per-block analysis (capture thread) and the clearing of what it shows
// (main thread).

#include <cstdint>

// Capture thread: turns one block of 16-bit samples into the analysis output
// (App.Analysis, state/AnalysisOutput.h): SpectrumLine in the spectrogram and waterfall,
// ScopeSamples in the oscilloscope, in every mode the frequency of the block's
// strongest peak (analysis/PeakFrequency.h), and raises GeometryDirty: one
// history row. The result is computed privately and published in one step; a
// block that meets a read of the output waits for it to end, and is kept. A block is also dropped (nothing written,
// no GeometryDirty) when the array it would fill holds fewer than FftSize
// entries, or when memory for its transform cannot be had. A negative count, or
// null samples, count as an empty block (all zeros).
// The window weights and the transform's tables are kept from one block to the
// next, so blocks are to come from one thread at a time.
void AnalyseBlock(const int16_t* samples, int32_t count);

// Capture thread: the live row over count samples (the latest FftSize), with
// the same window, transform, magnitudes and gain as AnalyseBlock, into
// LiveLine with LiveDirty; in the oscilloscope the samples themselves into
// ScopeSamples with their peak and GeometryDirty, as AnalyseBlock does there.
// Skipped, before any work, while the main thread reads the output. True when
// something new was published; false when skipped, when nothing could be
// published, or when the row or trace is the one published last (no frame is
// owed for it).
bool AnalyseLive(const int16_t* samples, int32_t count);

// Main thread: zeroes the output's three rows (SpectrumLine, LiveLine and
// ScopeSamples), whatever their sizes, and leaves no peak and no live row
// standing (the rows' History is the display's: render/rows/RowHistory.h). Does
// not raise GeometryDirty.
void ClearAnalysis();
