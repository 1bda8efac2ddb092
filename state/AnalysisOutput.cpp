#include "state/AnalysisOutput.h"

#include <algorithm>
#include <cstddef>

namespace {

bool Holds(size_t size, int32_t wanted) { return size >= static_cast<size_t>(wanted); }

}  // namespace

bool AnalysisOutput::ReadInProgress() const { return GeometryBusy.load(std::memory_order_acquire) != 0; }

void AnalysisOutput::PublishScope(const int16_t* samples, int32_t count, float peakHertz) {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    if (!Holds(ScopeSamples.size(), RowSize)) return;
    int32_t* scope = ScopeSamples.data();
    for (int32_t i = 0; i < RowSize; ++i) scope[i] = i < count ? int32_t{samples[i]} : 0;
    PeakHertz = peakHertz;
    GeometryDirty.store(1, std::memory_order_release);
}

bool AnalysisOutput::PublishLiveScope(const int16_t* samples, int32_t count, float peakHertz) {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    if (!Holds(ScopeSamples.size(), RowSize)) return false;
    int32_t* scope = ScopeSamples.data();
    bool changed = false;
    for (int32_t i = 0; i < RowSize; ++i) {
        const int32_t value = i < count ? int32_t{samples[i]} : 0;
        changed = changed || scope[i] != value;
        scope[i] = value;
    }
    if (!changed) return false;
    PeakHertz = peakHertz;
    GeometryDirty.store(1, std::memory_order_release);
    return true;
}

void AnalysisOutput::PublishSpectrum(const float* line, int32_t transformLength, float peakHertz, float fullScale) {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    if (!Holds(SpectrumLine.size(), RowSize)) return;
    std::copy(line, line + RowSize, SpectrumLine.data());
    SpectrumLength = transformLength;
    SpectrumFullScale = fullScale;
    PeakHertz = peakHertz;
    LiveCurrent = 0;
    GeometryDirty.store(1, std::memory_order_release);
}

bool AnalysisOutput::PublishLive(const float* line, int32_t transformLength, float fullScale) {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    if (!Holds(LiveLine.size(), RowSize)) return false;
    if (LiveCurrent != 0 && LiveLength == transformLength && LiveFullScale == fullScale &&
        std::equal(line, line + RowSize, LiveLine.data()))
        return false;
    std::copy(line, line + RowSize, LiveLine.data());
    LiveLength = transformLength;
    LiveFullScale = fullScale;
    LiveCurrent = 1;
    LiveDirty.store(1, std::memory_order_release);
    return true;
}

void AnalysisOutput::Size() {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    SpectrumLine.assign(static_cast<size_t>(RowSize), 0.0f);
    LiveLine.assign(static_cast<size_t>(RowSize), 0.0f);
    ScopeSamples.assign(static_cast<size_t>(RowSize), 0);
}

void AnalysisOutput::Clear() {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    std::fill(SpectrumLine.begin(), SpectrumLine.end(), 0.0f);
    std::fill(LiveLine.begin(), LiveLine.end(), 0.0f);
    LiveCurrent = 0;
    std::fill(ScopeSamples.begin(), ScopeSamples.end(), 0);
    PeakHertz = NoPeak;
    Clears.fetch_add(1, std::memory_order_release);
}

void AnalysisOutput::EmptySpectrumAndLiveLines() {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    SpectrumLine.clear();
    SpectrumLine.shrink_to_fit();
    LiveLine.clear();
    LiveLine.shrink_to_fit();
}

void AnalysisOutput::RaiseGeometryDirty() { GeometryDirty.store(1, std::memory_order_release); }

bool AnalysisOutput::TakeGeometryDirty() { return GeometryDirty.exchange(0, std::memory_order_acquire) != 0; }

bool AnalysisOutput::TakeLiveDirty() { return LiveDirty.exchange(0, std::memory_order_acquire) != 0; }

bool AnalysisOutput::Announced() const {
    return GeometryDirty.load(std::memory_order_acquire) != 0 || LiveDirty.load(std::memory_order_acquire) != 0;
}

AnalysisRead::AnalysisRead(AnalysisOutput& output) : Output(output) {
    Output.GeometryBusy.store(1);
    Output.AnalysisLock.lock();
}

AnalysisRead::~AnalysisRead() {
    Output.AnalysisLock.unlock();
    Output.GeometryBusy.store(0);
}

const std::vector<float>& AnalysisRead::Spectrum() const { return Output.SpectrumLine; }

int32_t AnalysisRead::SpectrumLength() const { return Output.SpectrumLength; }

float AnalysisRead::SpectrumFullScale() const { return Output.SpectrumFullScale; }

const std::vector<int32_t>& AnalysisRead::Scope() const { return Output.ScopeSamples; }

float AnalysisRead::PeakHertz() const { return Output.PeakHertz; }

const std::vector<float>& AnalysisRead::Live() const { return Output.LiveLine; }

int32_t AnalysisRead::LiveLength() const { return Output.LiveLength; }

float AnalysisRead::LiveFullScale() const { return Output.LiveFullScale; }

bool AnalysisRead::LiveCurrent() const { return Output.LiveCurrent != 0; }
