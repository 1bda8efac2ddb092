#include "analysis/BlockAnalysis.h"

#include "analysis/Fft.h"
#include "analysis/SpectrumSteps.h"
#include "state/AppState.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>

namespace {

bool Holds(size_t size, int32_t wanted) { return size >= static_cast<size_t>(wanted); }

// The arrays are sized by the device set-up and emptied when capture closes, so
// a block can meet them too small; it is then dropped rather than written past
// their end.
void PublishScope(const int16_t* samples, int32_t count) {
    const int32_t size = App.FftSize;
    std::lock_guard<std::mutex> hold(App.AnalysisLock);
    if (!Holds(App.ScopeSamples.size(), size)) return;
    int32_t* scope = App.ScopeSamples.data();
    for (int32_t i = 0; i < size; ++i) scope[i] = i < count ? int32_t{samples[i]} : 0;
    App.GeometryDirty.store(1, std::memory_order_release);
}

void PublishSpectrum(const float* line) {
    const int32_t size = App.FftSize;
    std::lock_guard<std::mutex> hold(App.AnalysisLock);
    if (!Holds(App.SpectrumLine.size(), size)) return;
    std::copy(line, line + size, App.SpectrumLine.data());
    App.GeometryDirty.store(1, std::memory_order_release);
}

// Computes the whole line in private storage, so the shared array is only
// written, briefly and under the lock, once the result is complete. Returns
// false when memory for the work could not be had; the block is then dropped.
bool AnalyseSpectrum(const int16_t* samples, int32_t count, float* line) {
    const int32_t size = App.FftSize;
    const int32_t peak = WindowSamples(samples, count, line, size);
    const int32_t n = App.LargeSpectrum.load(std::memory_order_relaxed) ? size / 2 : size;
    CFft fft;
    fft.Transform(line, static_cast<uint32_t>(n), static_cast<uint32_t>(n), +1);
    if (fft.Buffer == nullptr) return false;
    const float max = TakeMagnitudes(fft.Buffer, line, n);
    if (App.AutoGain.load(std::memory_order_relaxed)) NormaliseGain(line, n, max, peak);
    return true;
}

}  // namespace

void AnalyseBlock(const int16_t* samples, int32_t count) {
    if (App.GeometryBusy.load(std::memory_order_acquire)) return;
    const int32_t mode = App.WorkMode.load(std::memory_order_relaxed);
    if (samples == nullptr || count < 0) count = 0;

    if (mode == 2) {
        PublishScope(samples, count);
        return;
    }
    const std::unique_ptr<float[]> line(new (std::nothrow) float[App.FftSize]);
    if (line == nullptr || !AnalyseSpectrum(samples, count, line.get())) return;
    PublishSpectrum(line.get());
}

void ClearAnalysis() {
    {
        std::lock_guard<std::mutex> hold(App.AnalysisLock);
        std::fill(App.SpectrumLine.begin(), App.SpectrumLine.end(), 0.0f);
        std::fill(App.ScopeSamples.begin(), App.ScopeSamples.end(), 0);
    }
    std::fill(App.History.begin(), App.History.end(), 0);
    ++App.DisplayEpoch;
}

void BeginGeometryRead() {
    App.GeometryBusy.store(1);
    App.AnalysisLock.lock();
}

void EndGeometryRead() {
    App.AnalysisLock.unlock();
    App.GeometryBusy.store(0);
}
