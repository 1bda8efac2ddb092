#include "analysis/BlockAnalysis.h"

#include "analysis/spectrum/Dbfs.h"
#include "analysis/spectrum/PeakFrequency.h"
#include "state/AppState.h"

#include <algorithm>
#include <new>

namespace {

// A line of at least size floats, or null when it cannot be had. It is made
// anew only when a larger transform size is chosen, never per block.
float* LineOfAtLeast(std::unique_ptr<float[]>& line, int32_t& length, int32_t size) {
    if (line != nullptr && length >= size) return line.get();
    length = 0;
    line.reset(new (std::nothrow) float[static_cast<size_t>(size)]);
    if (line != nullptr) length = size;
    return line.get();
}

}  // namespace

float* CBlockAnalysis::WorkLine(int32_t size) { return LineOfAtLeast(Line, LineLength, size); }

// The work line for a transform of size points, as long as the row it is
// published into: a transform shorter than a row leaves silence above it.
float* CBlockAnalysis::PublishedLine(int32_t size) {
    const int32_t entries = std::max(size, Output.LineEntries(size));
    float* line = WorkLine(entries);
    if (line != nullptr) std::fill(line + size, line + entries, 0.0f);
    return line;
}

float* CBlockAnalysis::OwnWorkLine(int32_t size) { return LineOfAtLeast(OwnLine, OwnLineLength, size); }

// The n magnitudes of line as they are before the average folds them in,
// padded with silence as the published line is. The gain is not applied to
// them: their 0 dBFS magnitude is the window's alone.
void CBlockAnalysis::KeepOwnLine(const float* line, int32_t n, int32_t size, int32_t received, LineFacts& facts) {
    const int32_t entries = std::max(size, Output.LineEntries(size));
    float* own = OwnWorkLine(entries);
    if (own == nullptr) return;
    std::copy(line, line + n, own);
    std::fill(own + n, own + entries, 0.0f);
    facts.Own = own;
    facts.OwnFullScale = FullScaleMagnitude(WindowSum(Window, received, n), 1.0);
}

// The strongest peak in the bins of a transform of all size entries of a
// window over `received` samples, with its level in dBFS.
BlockPeak CBlockAnalysis::PeakOf(const float* bins, int32_t size, int32_t received) const {
    const SpectralPeak peak = StrongestPeak(bins, size, App.SampleRate);
    if (peak.Hertz == NoPeak) return {};
    const float fullScale = FullScaleMagnitude(WindowSum(Window, received, size), 1.0);
    return {peak.Hertz, DbfsOf(static_cast<float>(peak.Magnitude), fullScale)};
}

// The peak of the windowed block in line (size entries), from a transform of
// all of it; NoPeak for a quiet block, which is not transformed at all.
BlockPeak CBlockAnalysis::PeakOfWholeBlock(const float* line, int32_t size, int32_t received, int32_t samplePeak) {
    if (samplePeak <= QuietPeakLimit) return {};
    WholeFft.Transform(line, static_cast<uint32_t>(size), static_cast<uint32_t>(size), +1, Transform);
    return WholeFft.Buffer != nullptr ? PeakOf(WholeFft.Buffer, size, received) : BlockPeak{};
}

// Computes the whole line in private storage, so the shared array is only
// written, briefly and under the lock, once the result is complete. Returns
// false when memory for the work could not be had; the block is then dropped.
bool CBlockAnalysis::AnalyseSpectrum(const int16_t* samples, int32_t count, float* line, LineFacts& facts,
                                    int32_t size, bool keepOwn) {
    const int32_t peak = WindowSamples(samples, count, line, size, Window);
    const int32_t n = App.LargeSpectrum.load(std::memory_order_relaxed) ? size / 2 : size;
    // Before the magnitudes overwrite the windowed samples.
    const int32_t received = std::min(count, size);
    if (n != size) facts.Peak = PeakOfWholeBlock(line, size, received, peak);
    Fft.Transform(line, static_cast<uint32_t>(n), static_cast<uint32_t>(n), +1, Transform);
    if (Fft.Buffer == nullptr) return false;
    if (n == size) facts.Peak = peak > QuietPeakLimit ? PeakOf(Fft.Buffer, n, received) : BlockPeak{};
    const float taken = TakeMagnitudes(Fft.Buffer, line, n);
    // Read once, so a row's own spectrum goes with it exactly when it is averaged.
    const bool averaging = App.Average.load(std::memory_order_relaxed) != AverageOff;
    if (keepOwn && averaging) KeepOwnLine(line, n, size, received, facts);
    const float max = AverageLine(line, n, taken, averaging);
    facts.Length = n;
    const double gain = AutoGain ? NormaliseGain(line, n, max, peak) : 1.0;
    facts.FullScale = FullScaleMagnitude(WindowSum(Window, received, n), gain);
    return true;
}

// The oscilloscope shows the samples as they came; the peak is measured on a
// windowed copy. Without memory for it the block still shows, with no peak.
BlockPeak CBlockAnalysis::ScopePeak(const int16_t* samples, int32_t count) {
    const int32_t size = App.FftSize;
    float* line = WorkLine(size);
    if (line == nullptr) return {};
    const int32_t samplePeak = WindowSamples(samples, count, line, size, Window);
    return PeakOfWholeBlock(line, size, std::min(count, size), samplePeak);
}

// With the averaged curve on, every row shown, live or kept in the history, is
// the average up to it, so a held or scrolled-back picture shows what was
// drawn. The magnitudes are averaged before the gain normalisation, which then
// treats the average as it treats any line, so its 0 dBFS magnitude holds for
// it. Off, or after a clear, the next line starts it again. Returns the
// line's largest magnitude (max as it was, while off).
float CBlockAnalysis::AverageLine(float* line, int32_t length, float max, bool on) {
    const uint32_t clears = Output.ClearCount();
    if (!on || clears != AverageClears) Average.Restart();
    AverageClears = clears;
    const int64_t elapsed = SinceAverage;
    SinceAverage = 0;
    return on ? Average.Fold(line, length, elapsed, App.SampleRate) : max;
}

void CBlockAnalysis::AnalyseBlock(const int16_t* samples, int32_t count) {
    const int32_t mode = App.WorkMode.load(std::memory_order_relaxed);
    if (samples == nullptr || count < 0) count = 0;

    if (mode == OscilloscopeMode) {
        Output.PublishScope(samples, count, ScopePeak(samples, count));
        return;
    }
    const int32_t size = CurrentTransformSize();
    float* line = PublishedLine(size);
    LineFacts facts;
    if (line == nullptr || !AnalyseSpectrum(samples, count, line, facts, size, true)) return;
    Output.PublishSpectrum(line, facts.Length, facts.Peak, facts.FullScale, facts.Own, facts.OwnFullScale);
}

bool CBlockAnalysis::AnalyseLive(const int16_t* samples, int32_t count) {
    // A read under way would hold the publish up; the next buffer brings a
    // newer live row, so this one is not worth a wait.
    if (Output.ReadInProgress()) return false;
    if (samples == nullptr || count < 0) count = 0;
    if (App.WorkMode.load(std::memory_order_relaxed) == OscilloscopeMode)
        return Output.PublishLiveScope(samples, count, ScopePeak(samples, count));
    const int32_t size = CurrentTransformSize();
    float* line = PublishedLine(size);
    LineFacts facts;
    // The live row goes without its own spectrum: a save keeps the history row's.
    if (line == nullptr || !AnalyseSpectrum(samples, count, line, facts, size, false)) return false;
    return Output.PublishLive(line, facts.Length, facts.FullScale);
}

int32_t CurrentTransformSize() { return ValidTransformSize(App.TransformSize.load(std::memory_order_relaxed)); }

void ClearAnalysis() { App.Analysis.Clear(); }
