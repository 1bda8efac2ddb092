#pragma once
// The analysis output: App.SpectrumLine, its SpectrumLength, App.ScopeSamples
// and App.PeakHertz, with AnalysisLock and GeometryBusy that guard them. Nothing
// outside this file touches those six fields.
//
// The capture thread publishes a whole block at a time under AnalysisLock and
// raises GeometryDirty (release) once it is in. The main thread sizes, zeroes
// and empties the arrays under the same lock, and reads them only through an
// AnalysisRead: it raises GeometryBusy first, so a block that begins during the
// read is dropped whole instead of waiting, then takes the lock, so a block
// already being published is waited for. The peak goes with its block: written
// in the same locked step, before GeometryDirty, and read in the same
// AnalysisRead as the array it was measured with. Sizes may change while capture runs,
// so a publish that finds an array too small for a block drops the block.

#include <cstdint>
#include <vector>

// Capture thread: true while the main thread reads the output; a block that
// begins then is dropped.
bool AnalysisReadInProgress();
// Capture thread: FftSize samples, zero beyond count, into ScopeSamples, and
// the block's peak (Hz, or NoPeak) into PeakHertz.
void PublishScope(const int16_t* samples, int32_t count, float peakHertz);
// Capture thread: FftSize values of line into SpectrumLine, whose magnitudes
// come from a transform of transformLength bins, and the block's peak.
void PublishSpectrum(const float* line, int32_t transformLength, float peakHertz);

// Main thread: both arrays FftSize zeros (device set-up).
void SizeAnalysisOutput();
// Main thread: both arrays zero, whatever their sizes, and no peak.
void ClearAnalysisOutput();
// Main thread: SpectrumLine emptied and its memory given back (capture closed);
// spectrum blocks are dropped until it is sized again.
void EmptySpectrumLine();

// Main thread: the output held still for as long as this lives.
class AnalysisRead {
public:
    AnalysisRead();
    ~AnalysisRead();
    AnalysisRead(const AnalysisRead&) = delete;
    AnalysisRead& operator=(const AnalysisRead&) = delete;

    const std::vector<float>& Spectrum() const;
    // The transform length of the newest spectrum line (its bins' width).
    int32_t SpectrumLength() const;
    const std::vector<int32_t>& Scope() const;
    float PeakHertz() const;
};
