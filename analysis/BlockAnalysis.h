#pragma once
// The per-block analysis (capture thread) and the reading side that the
// geometry uses (main thread).

#include <cstdint>

// Capture thread: turns one block of 16-bit samples into SpectrumLine (modes 0
// and 1) or ScopeSamples (mode 2) and raises GeometryDirty. A block that begins
// while GeometryBusy is set is dropped whole.
void AnalyseBlock(const int16_t* samples, int32_t count);

// Main thread: zeroes SpectrumLine, ScopeSamples and History.
void ClearAnalysis();

// Main thread, around every read of SpectrumLine or ScopeSamples: Begin raises
// GeometryBusy (new blocks are dropped from then on) and then takes the analysis
// lock (a block already being published is waited for); End releases both.
void BeginGeometryRead();
void EndGeometryRead();
