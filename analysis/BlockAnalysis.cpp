#include "analysis/BlockAnalysis.h"

#include "analysis/AnalysisOutput.h"
#include "analysis/Fft.h"
#include "analysis/FftTables.h"
#include "analysis/SpectrumSteps.h"
#include "state/AppState.h"

#include <memory>
#include <new>

namespace {

// The window weights and the transform tables, kept from block to block. Only
// AnalyseBlock uses them, so only the thread that delivers blocks.
struct SpectrumTables {
    WindowTable Window;
    FftTableCache Transform;
};
SpectrumTables Kept;

// Computes the whole line in private storage, so the shared array is only
// written, briefly and under the lock, once the result is complete. Returns
// false when memory for the work could not be had; the block is then dropped.
bool AnalyseSpectrum(const int16_t* samples, int32_t count, float* line) {
    const int32_t size = App.FftSize;
    const int32_t peak = WindowSamples(samples, count, line, size, Kept.Window);
    const int32_t n = App.LargeSpectrum.load(std::memory_order_relaxed) ? size / 2 : size;
    CFft fft;
    fft.Transform(line, static_cast<uint32_t>(n), static_cast<uint32_t>(n), +1, Kept.Transform);
    if (fft.Buffer == nullptr) return false;
    const float max = TakeMagnitudes(fft.Buffer, line, n);
    if (App.AutoGain.load(std::memory_order_relaxed)) NormaliseGain(line, n, max, peak);
    return true;
}

}  // namespace

void AnalyseBlock(const int16_t* samples, int32_t count) {
    if (AnalysisReadInProgress()) return;
    const int32_t mode = App.WorkMode.load(std::memory_order_relaxed);
    if (samples == nullptr || count < 0) count = 0;

    if (mode == OscilloscopeMode) {
        PublishScope(samples, count);
        return;
    }
    const std::unique_ptr<float[]> line(new (std::nothrow) float[App.FftSize]);
    if (line == nullptr || !AnalyseSpectrum(samples, count, line.get())) return;
    PublishSpectrum(line.get());
}

void ClearAnalysis() { ClearAnalysisOutput(); }
