#include "analysis/SampleStream.h"

#include "state/AppState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Enough for the window of every size (and the oscilloscope's); no step is
// longer than it.
int32_t Keep() { return std::max(LargestTransformSize, App.FftSize); }

// The step as the rows are made with it: at least a sample, at most a window.
int32_t CurrentRowStep() { return std::clamp(App.HistoryRowStep.load(std::memory_order_relaxed), 1, Keep()); }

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
// window samples as they are.
const int16_t* CSampleStream::LiveWindow(int32_t window) {
    const int16_t* latest = Samples.data() + (End - window);
    const bool wide = App.LargeSpectrum.load(std::memory_order_relaxed) != 0 &&
                      App.WorkMode.load(std::memory_order_relaxed) != OscilloscopeMode;
    if (!wide) return latest;
    const int32_t half = window / 2;
    std::copy(latest + (window - half), latest + window, WideLive.begin());
    std::fill(WideLive.begin() + half, WideLive.begin() + window, int16_t{0});
    return WideLive.data();
}

// The kept store always holds at least MeterWindow samples before End.
MeterReading CSampleStream::MeterNow() const {
    return Meter.Reading(Samples.data() + (End - MeterWindow), MeterWindow);
}

// The samples a row's window spans: the transform's in the spectrum modes,
// the oscilloscope's own.
int32_t CSampleStream::Window() const {
    return App.WorkMode.load(std::memory_order_relaxed) == OscilloscopeMode ? App.FftSize : CurrentTransformSize();
}

void CSampleStream::Start() {
    const auto size = static_cast<size_t>(2 * Keep());
    if (Samples.size() != size) Samples.assign(size, 0);
    WideLive.assign(static_cast<size_t>(Keep()), 0);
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
    const int32_t step = CurrentRowStep();
    const int32_t window = Window();
    SinceLatest = true;
    Taken = static_cast<int32_t>(std::min<int64_t>(int64_t{Taken} + count, Keep()));
    while (count > 0) {
        // A step made shorter than the samples already taken makes its row
        // with the next sample.
        const int32_t taken = std::min(count, std::max(step - SinceRow, 1));
        Meter.Take(samples, taken);
        Append(samples, taken);
        Analysis.NoteSoundPassed(taken);
        samples += taken;
        count -= taken;
        SinceRow += taken;
        if (SinceRow < step) continue;
        SinceRow = 0;
        Output.PublishMeter(MeterNow(), true);
        Analysis.AnalyseBlock(Samples.data() + (End - window), window);
    }
}

bool CSampleStream::AnalyseLatest() {
    if (!SinceLatest) return false;
    SinceLatest = false;
    // The reading goes out with the live row, so that the two make one frame;
    // on its own only when no live row does.
    Output.HoldMeter(MeterNow());
    // A window that still reaches back before the source began would show the
    // silence before it; the live row starts with the first history row.
    const int32_t window = Window();
    const bool live = Taken >= window && Analysis.AnalyseLive(LiveWindow(window), window);
    const bool metered = Output.ReleaseMeter();
    return live || metered;
}

std::unique_ptr<ISampleSink> MakeSampleStream(CAnalysisOutput& output) { return std::make_unique<CSampleStream>(output); }
