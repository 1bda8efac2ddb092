#pragma once
// The analysis output: App.SpectrumLine, its SpectrumLength, App.ScopeSamples
// and App.PeakHertz (the newest history row), App.LiveLine and its LiveLength
// and LiveCurrent (the live row), with AnalysisLock and GeometryBusy that guard
// them. Nothing outside this file touches those nine fields.
//
// Threads and order. The capture thread computes every row privately, then
// publishes it in one short step under AnalysisLock; no lock is held across a
// transform. A history row is published whole and then GeometryDirty is raised
// (release); a history row that meets a read waits for the lock and is kept, so
// no history row is lost to the main thread reading often. A live row is
// published whole, LiveCurrent raised, and then LiveDirty (release); a history
// row lowers LiveCurrent, so a live row made before it is never shown after it.
// A live row that would begin while GeometryBusy is up is skipped before its
// transform (the next buffer brings a newer one). In the oscilloscope the
// latest samples are published as ScopeSamples, with GeometryDirty, at every
// short buffer.
// The main thread sizes, zeroes and empties the arrays under the same lock,
// and reads them only through an AnalysisRead: it raises GeometryBusy first,
// then takes the lock, so a row already being published is waited for. It takes
// GeometryDirty and LiveDirty with acquire exchanges before it reads. The peak
// goes with its history row: written in the same locked step, before
// GeometryDirty, and read in the same AnalysisRead as the array it was measured
// with. Sizes may change while capture runs, so a publish that finds an array
// too small for a row drops the row.

#include <cstdint>
#include <vector>

// Capture thread: true while the main thread reads the output; a live row that
// would begin then is skipped.
bool AnalysisReadInProgress();
// Capture thread: FftSize samples, zero beyond count, into ScopeSamples, and
// the block's peak (Hz, or NoPeak) into PeakHertz.
void PublishScope(const int16_t* samples, int32_t count, float peakHertz);
// Capture thread: FftSize values of line into SpectrumLine, whose magnitudes
// come from a transform of transformLength bins, and the block's peak.
void PublishSpectrum(const float* line, int32_t transformLength, float peakHertz);
// Capture thread: FftSize values of line into LiveLine, the live row over the
// latest samples, from a transform of transformLength bins, and LiveDirty
// raised. A live row identical to the one published last changes nothing and
// raises nothing (false): it would cost a frame that shows nothing new.
bool PublishLive(const float* line, int32_t transformLength);
// Capture thread: the latest samples as PublishScope writes them, with
// GeometryDirty raised only when they differ from the trace there now (true).
bool PublishLiveScope(const int16_t* samples, int32_t count, float peakHertz);

// Main thread: the three arrays FftSize zeros (device set-up).
void SizeAnalysisOutput();
// Main thread: the three arrays zero, whatever their sizes, and no peak.
void ClearAnalysisOutput();
// Main thread: SpectrumLine and LiveLine emptied and their memory given back
// (capture closed); spectrum rows are dropped until they are sized again.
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
    // The live row over the latest samples, its transform length, and whether
    // it is newer than the newest history row.
    const std::vector<float>& Live() const;
    int32_t LiveLength() const;
    bool LiveCurrent() const;
};
