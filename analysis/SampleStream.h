#pragma once
// The sound as the capture thread takes it, in buffers of any length: the
// latest samples are kept, and every run of CaptureBlockLength new samples is
// analysed as one history row, exactly as AnalyseBlock analyses a block of
// them (analysis/BlockAnalysis.h). Short buffers make the sound reach the
// picture sooner; the history still advances one row per block. Portable.
//
// Threads: the capture thread only, one at a time, from the first call to the
// last (the kept samples are its own). What is published goes into App.Analysis
// (state/AnalysisOutput.h).

#include <cstdint>

// Capture thread: a newly opened source begins a new stream. The samples kept
// from the one before are dropped (the latest samples read as zeros until new
// ones come), and the next history row is made of the new source's first
// CaptureBlockLength samples. The only call that allocates, and only the first
// time.
void StartSampleStream();

// Capture thread: takes count samples (nothing when samples is null or count is
// not positive). Each time CaptureBlockLength samples have come in since the
// last history row, those samples go to AnalyseBlock as the next one.
// Allocates nothing once the stream has started.
void AnalyseSamples(const int16_t* samples, int32_t count);

// Capture thread, once a source has taken everything that came in: the live
// row over the latest FftSize samples (AnalyseLive; the wide spectrum, which
// transforms the first half of its window, gets the latest half there and
// zeros after it), unless no sample came in
// since the last one or fewer than FftSize have come since the stream started. True when a live row or trace was published, for the
// caller to wake the frame loop.
bool AnalyseLatest();
