/*
 * Moves finished rows into the shared arrays in App and lets a reader hold them still, with
 * AnalysisLock around each change. The publish functions share one order: take FftSize, lock, drop
 * the row if its array is too small, copy, and raise the dirty flag last. The history and live
 * rows meet in LiveCurrent, which PublishSpectrum lowers and PublishLive raises. AnalysisRead
 * keeps the same lock from constructor to destructor, so a publish that comes meanwhile waits for
 * it.
 */
#include "analysis/AnalysisOutput.h"

#include "state/AppState.h"

#include <algorithm>
#include <cstddef>
#include <mutex>

namespace {

// A larger array passes too, and its entries past wanted keep their old values. A negative wanted
// converts to a huge size_t, so the row is dropped.
bool Holds(size_t size, int32_t wanted) { return size >= static_cast<size_t>(wanted); }

}  // namespace

bool AnalysisReadInProgress() { return App.GeometryBusy.load(std::memory_order_acquire) != 0; }

void PublishScope(const int16_t* samples, int32_t count, float peakHertz) {
    const int32_t size = App.FftSize;
    const std::lock_guard<std::mutex> hold(App.AnalysisLock);
    if (!Holds(App.ScopeSamples.size(), size)) return;
    int32_t* scope = App.ScopeSamples.data();
    // samples is read only below count, so null is fine with count 0. With FftSize 4 and count 2
    // the trace is s0, s1, 0, 0.
    for (int32_t i = 0; i < size; ++i) scope[i] = i < count ? int32_t{samples[i]} : 0;
    App.PeakHertz = peakHertz;
    App.GeometryDirty.store(1, std::memory_order_release);
}

bool PublishLiveScope(const int16_t* samples, int32_t count, float peakHertz) {
    const int32_t size = App.FftSize;
    const std::lock_guard<std::mutex> hold(App.AnalysisLock);
    if (!Holds(App.ScopeSamples.size(), size)) return false;
    int32_t* scope = App.ScopeSamples.data();
    bool changed = false;
    for (int32_t i = 0; i < size; ++i) {
        const int32_t value = i < count ? int32_t{samples[i]} : 0;
        // The old entry has to be compared before the next line overwrites it; one difference
        // anywhere keeps changed true to the end.
        changed = changed || scope[i] != value;
        scope[i] = value;
    }
    if (!changed) return false;
    App.PeakHertz = peakHertz;
    App.GeometryDirty.store(1, std::memory_order_release);
    return true;
}

void PublishSpectrum(const float* line, int32_t transformLength, float peakHertz) {
    const int32_t size = App.FftSize;
    const std::lock_guard<std::mutex> hold(App.AnalysisLock);
    if (!Holds(App.SpectrumLine.size(), size)) return;
    std::copy(line, line + size, App.SpectrumLine.data());
    App.SpectrumLength = transformLength;
    App.PeakHertz = peakHertz;
    // This also lets the next live row through even when it equals LiveLine, since the equality
    // test in PublishLive counts only while LiveCurrent is set.
    App.LiveCurrent = 0;
    App.GeometryDirty.store(1, std::memory_order_release);
}

bool PublishLive(const float* line, int32_t transformLength) {
    const int32_t size = App.FftSize;
    const std::lock_guard<std::mutex> hold(App.AnalysisLock);
    if (!Holds(App.LiveLine.size(), size)) return false;
    if (App.LiveCurrent != 0 && App.LiveLength == transformLength &&
        std::equal(line, line + size, App.LiveLine.data()))
        return false;
    std::copy(line, line + size, App.LiveLine.data());
    App.LiveLength = transformLength;
    App.LiveCurrent = 1;
    App.LiveDirty.store(1, std::memory_order_release);
    return true;
}

void SizeAnalysisOutput() {
    const std::lock_guard<std::mutex> hold(App.AnalysisLock);
    App.SpectrumLine.assign(static_cast<size_t>(App.FftSize), 0.0f);
    App.LiveLine.assign(static_cast<size_t>(App.FftSize), 0.0f);
    App.ScopeSamples.assign(static_cast<size_t>(App.FftSize), 0);
}

// The arrays keep their sizes, so later rows still fit, and SpectrumLength and LiveLength stay as
// they were.
void ClearAnalysisOutput() {
    const std::lock_guard<std::mutex> hold(App.AnalysisLock);
    std::fill(App.SpectrumLine.begin(), App.SpectrumLine.end(), 0.0f);
    std::fill(App.LiveLine.begin(), App.LiveLine.end(), 0.0f);
    App.LiveCurrent = 0;
    std::fill(App.ScopeSamples.begin(), App.ScopeSamples.end(), 0);
    App.PeakHertz = NoPeak;
}

// ScopeSamples keeps its size, so oscilloscope traces can still be published afterwards. clear
// alone would keep the capacity, hence shrink_to_fit.
void EmptySpectrumLine() {
    const std::lock_guard<std::mutex> hold(App.AnalysisLock);
    App.SpectrumLine.clear();
    App.SpectrumLine.shrink_to_fit();
    App.LiveLine.clear();
    App.LiveLine.shrink_to_fit();
}

// The flag goes up before the wait for the lock, so live rows are already being skipped during
// that wait. The mutex is not recursive and the flag is not a count: a thread holding one
// AnalysisRead must not make another, publish, or resize the arrays.
AnalysisRead::AnalysisRead() {
    App.GeometryBusy.store(1);
    App.AnalysisLock.lock();
}

AnalysisRead::~AnalysisRead() {
    App.AnalysisLock.unlock();
    App.GeometryBusy.store(0);
}

// A reference to the shared array, not a copy: use it only while this AnalysisRead lives.
const std::vector<float>& AnalysisRead::Spectrum() const { return App.SpectrumLine; }

int32_t AnalysisRead::SpectrumLength() const { return App.SpectrumLength; }

const std::vector<int32_t>& AnalysisRead::Scope() const { return App.ScopeSamples; }

float AnalysisRead::PeakHertz() const { return App.PeakHertz; }

const std::vector<float>& AnalysisRead::Live() const { return App.LiveLine; }

int32_t AnalysisRead::LiveLength() const { return App.LiveLength; }

bool AnalysisRead::LiveCurrent() const { return App.LiveCurrent != 0; }
