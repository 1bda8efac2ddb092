#include "analysis/BlockAnalysis.h"

#include "analysis/fft/Fft.h"
#include "analysis/fft/FftTables.h"
#include "analysis/PeakFrequency.h"
#include "analysis/SpectrumSteps.h"
#include "state/AppState.h"

#include <memory>
#include <new>

namespace {

// The window weights, the transform's tables and result buffer and the line the
// block is worked in, kept from block to block so that a block allocates nothing
// once the first one has. Only AnalyseBlock uses them, so only the thread that
// delivers blocks.
struct SpectrumTables {
    WindowTable Window;
    FftTableCache Transform;
    CFft Fft;
    // The whole block's transform, for the peak, when the display's is shorter
    // (the wide spectrum) or there is none (the oscilloscope).
    CFft WholeFft;
    std::unique_ptr<float[]> Line;
    int32_t LineLength = 0;
};
SpectrumTables Kept;

// The work line of FftSize floats, or null when it cannot be had.
float* WorkLine(int32_t size) {
    if (Kept.Line != nullptr && Kept.LineLength == size) return Kept.Line.get();
    Kept.LineLength = 0;
    Kept.Line.reset(new (std::nothrow) float[static_cast<size_t>(size)]);
    if (Kept.Line != nullptr) Kept.LineLength = size;
    return Kept.Line.get();
}

// The peak of the windowed block in line (size entries), from a transform of
// all of it; NoPeak for a quiet block, which is not transformed at all.
float PeakOfWholeBlock(const float* line, int32_t size, int32_t samplePeak) {
    if (samplePeak <= QuietPeakLimit) return NoPeak;
    CFft& fft = Kept.WholeFft;
    fft.Transform(line, static_cast<uint32_t>(size), static_cast<uint32_t>(size), +1, Kept.Transform);
    return fft.Buffer != nullptr ? StrongestPeak(fft.Buffer, size, App.SampleRate) : NoPeak;
}

// Computes the whole line in private storage, so the shared array is only
// written, briefly and under the lock, once the result is complete. Returns
// false when memory for the work could not be had; the block is then dropped.
// length receives the transform length used.
bool AnalyseSpectrum(const int16_t* samples, int32_t count, float* line, int32_t& length, float& peakHertz) {
    const int32_t size = App.FftSize;
    const int32_t peak = WindowSamples(samples, count, line, size, Kept.Window);
    const int32_t n = App.LargeSpectrum.load(std::memory_order_relaxed) ? size / 2 : size;
    // Before the magnitudes overwrite the windowed samples.
    if (n != size) peakHertz = PeakOfWholeBlock(line, size, peak);
    CFft& fft = Kept.Fft;
    fft.Transform(line, static_cast<uint32_t>(n), static_cast<uint32_t>(n), +1, Kept.Transform);
    if (fft.Buffer == nullptr) return false;
    if (n == size) peakHertz = peak > QuietPeakLimit ? StrongestPeak(fft.Buffer, n, App.SampleRate) : NoPeak;
    const float max = TakeMagnitudes(fft.Buffer, line, n);
    length = n;
    if (App.AutoGain.load(std::memory_order_relaxed)) NormaliseGain(line, n, max, peak);
    return true;
}

// The oscilloscope shows the samples as they came; the peak is measured on a
// windowed copy. Without memory for it the block still shows, with no peak.
float ScopePeak(const int16_t* samples, int32_t count) {
    const int32_t size = App.FftSize;
    float* line = WorkLine(size);
    if (line == nullptr) return NoPeak;
    return PeakOfWholeBlock(line, size, WindowSamples(samples, count, line, size, Kept.Window));
}

}  // namespace

void AnalyseBlock(const int16_t* samples, int32_t count) {
    const int32_t mode = App.WorkMode.load(std::memory_order_relaxed);
    if (samples == nullptr || count < 0) count = 0;

    if (mode == OscilloscopeMode) {
        App.Analysis.PublishScope(samples, count, ScopePeak(samples, count));
        return;
    }
    float* line = WorkLine(App.FftSize);
    int32_t length = 0;
    float peakHertz = NoPeak;
    if (line == nullptr || !AnalyseSpectrum(samples, count, line, length, peakHertz)) return;
    App.Analysis.PublishSpectrum(line, length, peakHertz);
}

bool AnalyseLive(const int16_t* samples, int32_t count) {
    // A read under way would hold the publish up; the next buffer brings a
    // newer live row, so this one is not worth a wait.
    if (App.Analysis.ReadInProgress()) return false;
    if (samples == nullptr || count < 0) count = 0;
    if (App.WorkMode.load(std::memory_order_relaxed) == OscilloscopeMode)
        return App.Analysis.PublishLiveScope(samples, count, ScopePeak(samples, count));
    float* line = WorkLine(App.FftSize);
    int32_t length = 0;
    float peakHertz = NoPeak;
    if (line == nullptr || !AnalyseSpectrum(samples, count, line, length, peakHertz)) return false;
    return App.Analysis.PublishLive(line, length);
}

void ClearAnalysis() { App.Analysis.Clear(); }
