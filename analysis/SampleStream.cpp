#include "analysis/SampleStream.h"

#include "analysis/BlockAnalysis.h"
#include "state/AppState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The latest Keep() samples, contiguous and in order, end at Samples[End]. The
// store holds twice that, so a buffer is copied in whole and the kept samples
// are moved back to the front only once the store's end is reached.
struct KeptStream {
    std::vector<int16_t> Samples;
    int32_t End = 0;
    int32_t SinceRow = 0;  // samples taken since the last history row
    bool SinceLatest = false;  // samples came in since the last live row
    int32_t Taken = 0;         // samples since the start, up to FftSize
    // The wide spectrum's live window: the latest half of the samples, then zeros.
    std::vector<int16_t> WideLive;
};
KeptStream Stream;

int32_t Keep() { return std::max(App.FftSize, App.CaptureBlockLength); }

void Append(const int16_t* samples, int32_t count) {
    const int32_t keep = Keep();
    int16_t* store = Stream.Samples.data();
    if (Stream.End + count > 2 * keep) {
        std::copy(store + Stream.End - keep, store + Stream.End, store);
        Stream.End = keep;
    }
    std::copy(samples, samples + count, store + Stream.End);
    Stream.End += count;
}

// The wide spectrum transforms only the first half of its window, the older
// one; over the latest samples as they stand, the newest half-window of sound
// would never be shown live. Its live row is made over a window whose first
// half holds the latest samples instead, so that it follows the sound as the
// narrow one does. The oscilloscope and the narrow spectrum take the latest
// FftSize samples as they are.
const int16_t* LiveWindow() {
    const int16_t* latest = Stream.Samples.data() + (Stream.End - App.FftSize);
    const bool wide = App.LargeSpectrum.load(std::memory_order_relaxed) != 0 &&
                      App.WorkMode.load(std::memory_order_relaxed) != OscilloscopeMode;
    if (!wide) return latest;
    const int32_t half = App.FftSize / 2;
    std::copy(latest + (App.FftSize - half), latest + App.FftSize, Stream.WideLive.begin());
    return Stream.WideLive.data();
}

}  // namespace

void StartSampleStream() {
    const auto size = static_cast<size_t>(2 * Keep());
    if (Stream.Samples.size() != size) Stream.Samples.assign(size, 0);
    Stream.WideLive.assign(static_cast<size_t>(App.FftSize), 0);
    std::fill(Stream.Samples.begin(), Stream.Samples.end(), int16_t{0});
    Stream.End = Keep();
    Stream.SinceRow = 0;
    Stream.SinceLatest = false;
    Stream.Taken = 0;
}

void AnalyseSamples(const int16_t* samples, int32_t count) {
    if (samples == nullptr || count <= 0) return;
    if (Stream.Samples.empty()) StartSampleStream();
    const int32_t block = App.CaptureBlockLength;
    Stream.SinceLatest = true;
    Stream.Taken = static_cast<int32_t>(std::min<int64_t>(int64_t{Stream.Taken} + count, App.FftSize));
    while (count > 0) {
        const int32_t taken = std::min(count, block - Stream.SinceRow);
        Append(samples, taken);
        samples += taken;
        count -= taken;
        Stream.SinceRow += taken;
        if (Stream.SinceRow < block) continue;
        Stream.SinceRow = 0;
        AnalyseBlock(Stream.Samples.data() + (Stream.End - block), block);
    }
}

bool AnalyseLatest() {
    // A window that still reaches back before the source began would show the
    // silence before it; the live row starts with the first history row.
    if (!Stream.SinceLatest || Stream.Taken < App.FftSize) return false;
    Stream.SinceLatest = false;
    return AnalyseLive(LiveWindow(), App.FftSize);
}
