#include "analysis/SampleStream.h"

#include "state/AppState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

int32_t Keep() { return std::max(App.FftSize, App.CaptureBlockLength); }

}  // namespace

CSampleStream::CSampleStream(CAnalysisOutput& output) : Output(output), Analysis(output), Meter(App.SampleRate) {}

void CSampleStream::Append(const int16_t* samples, int32_t count) {
    const int32_t keep = Keep();
    int16_t* store = Samples.data();
    if (End + count > 2 * keep) {
        std::copy(store + End - keep, store + End, store);
        End = keep;
    }
    std::copy(samples, samples + count, store + End);
    End += count;
}

// The wide spectrum transforms only the first half of its window, the older
// one; over the latest samples as they stand, the newest half-window of sound
// would never be shown live. Its live row is made over a window whose first
// half holds the latest samples instead, so that it follows the sound as the
// narrow one does. The oscilloscope and the narrow spectrum take the latest
// FftSize samples as they are.
const int16_t* CSampleStream::LiveWindow() {
    const int16_t* latest = Samples.data() + (End - App.FftSize);
    const bool wide = App.LargeSpectrum.load(std::memory_order_relaxed) != 0 &&
                      App.WorkMode.load(std::memory_order_relaxed) != OscilloscopeMode;
    if (!wide) return latest;
    const int32_t half = App.FftSize / 2;
    std::copy(latest + (App.FftSize - half), latest + App.FftSize, WideLive.begin());
    return WideLive.data();
}

// The kept store always holds at least MeterWindow samples before End.
MeterReading CSampleStream::MeterNow() const {
    return Meter.Reading(Samples.data() + (End - MeterWindow), MeterWindow);
}

void CSampleStream::Start() {
    const auto size = static_cast<size_t>(2 * Keep());
    if (Samples.size() != size) Samples.assign(size, 0);
    WideLive.assign(static_cast<size_t>(App.FftSize), 0);
    std::fill(Samples.begin(), Samples.end(), int16_t{0});
    End = Keep();
    SinceRow = 0;
    SinceLatest = false;
    Taken = 0;
    Analysis.RestartAverage();
    Meter.Start();
}

void CSampleStream::Analyse(const int16_t* samples, int32_t count) {
    if (samples == nullptr || count <= 0) return;
    if (Samples.empty()) Start();
    const int32_t block = App.CaptureBlockLength;
    SinceLatest = true;
    Taken = static_cast<int32_t>(std::min<int64_t>(int64_t{Taken} + count, App.FftSize));
    while (count > 0) {
        const int32_t taken = std::min(count, block - SinceRow);
        Meter.Take(samples, taken);
        Append(samples, taken);
        Analysis.NoteSoundPassed(taken);
        samples += taken;
        count -= taken;
        SinceRow += taken;
        if (SinceRow < block) continue;
        SinceRow = 0;
        Output.PublishMeter(MeterNow(), true);
        Analysis.AnalyseBlock(Samples.data() + (End - block), block);
    }
}

bool CSampleStream::AnalyseLatest() {
    if (!SinceLatest) return false;
    SinceLatest = false;
    const bool metered = Output.PublishMeter(MeterNow(), false);
    // A window that still reaches back before the source began would show the
    // silence before it; the live row starts with the first history row.
    if (Taken < App.FftSize) return metered;
    return Analysis.AnalyseLive(LiveWindow(), App.FftSize) || metered;
}

std::unique_ptr<ISampleSink> MakeSampleStream(CAnalysisOutput& output) { return std::make_unique<CSampleStream>(output); }
