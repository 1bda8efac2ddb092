#pragma once
// The per-block analysis (capture thread) and the reading side that the
// geometry uses (main thread).

#include <cstdint>

// Capture thread: turns one block of 16-bit samples into SpectrumLine (modes 0
// and 1) or ScopeSamples (mode 2) and raises GeometryDirty. A block that begins
// while GeometryBusy is set is dropped whole. The result is computed privately
// and copied into the shared array under AnalysisLock. A block is also dropped
// (nothing written, no GeometryDirty) when the array it would fill holds fewer
// than FftSize entries, or when memory for its transform cannot be had. A
// negative count, or null samples, count as an empty block (all zeros).
//
// Whoever resizes SpectrumLine or ScopeSamples while capture may be running
// must hold AnalysisLock while doing so.
void AnalyseBlock(const int16_t* samples, int32_t count);

// Main thread: zeroes SpectrumLine and ScopeSamples (under AnalysisLock) and
// History, whatever their sizes. Does not raise GeometryDirty.
void ClearAnalysis();

// Main thread, around every read of SpectrumLine or ScopeSamples: Begin raises
// GeometryBusy (new blocks are dropped from then on) and then takes the analysis
// lock (a block already being published is waited for); End releases both.
void BeginGeometryRead();
void EndGeometryRead();
