#include "render/overlay/Labels.h"

#include "render/core/device/DeviceSizes.h"
#include "render/core/FrequencyAxis.h"
#include "state/values/DisplayModes.h"
#include "state/values/Dpi.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

std::vector<AxisLabel> TimeLabels(const LabelSetup& setup) {
    std::vector<AxisLabel> labels;
    const int32_t spacing = setup.XStep > 0 ? setup.SampleRate / (setup.XStep * 100) : 0;
    if (spacing <= 0) return labels;
    const IntRect& client = setup.ClientRect;
    const int32_t width = client.Width();
    const int32_t mid = (client.top + client.bottom) / 2;
    const int32_t half = DpiScaled(20, setup.Dpi);
    const int32_t reach = DpiScaled(100, setup.Dpi);
    const int32_t count = width >= 0 ? width / spacing : -1;
    for (int32_t i = 0; i <= count; ++i) {
        const int32_t x = RowLeft + spacing * i;
        if (i == 0)
            labels.push_back({"0 ms", {x, mid - half, x + 2 * reach, mid + half}, LabelLeft});
        else
            labels.push_back({std::to_string(5 * i) + " ms", {x - reach, mid - half, x + reach, mid + half},
                              LabelCenter});
    }
    return labels;
}

std::vector<AxisLabel> FrequencyLabels(const LabelSetup& setup) {
    std::vector<AxisLabel> labels;
    if (setup.SampleRate <= 0) return labels;
    // Multiplied before dividing: 8192 x 2 x 500 / 48000 = 170 pixels per label.
    // Other transform sizes keep the spacing and scale the step: 125 Hz at
    // 32768 points, 1000 Hz at 4096 (twice that with the wide spectrum).
    const int64_t spacing = static_cast<int64_t>(DefaultTransformSize) * setup.XStep * 500 / setup.SampleRate;
    const int32_t length = std::max(TransformLengthOf(setup.FftSize, setup.LargeSpectrum), 1);
    const int32_t step = static_cast<int32_t>(int64_t{500} * DefaultTransformSize / length);
    // The bottom edge 0 lies above the top, which leaves the text unlimited downward.
    const int32_t top = setup.ClientRect.bottom - DpiScaled(20, setup.Dpi);
    // Each box is centred on its column, RowLeft + k x spacing.
    const int32_t half = DpiScaled(30, setup.Dpi);
    // Six always, as far as the right edge or past it; then on to the last vertex.
    const int32_t vertices = VerticesPerRowFor(setup.ClientRect.Width(), setup.FftSize);
    const int64_t lastX = RowLeft + int64_t{setup.XStep} * (vertices - 1);
    const int64_t last = spacing > 0 ? std::max<int64_t>(5, (lastX - RowLeft) / spacing) : 5;
    for (int32_t k = 0; k <= last; ++k) {
        const auto x = static_cast<int32_t>(RowLeft - half + k * spacing);
        labels.push_back({std::to_string(k * step), {x, top, x + 2 * half, 0}, LabelCenter});
    }
    return labels;
}

// The log axis's labels, by how soon they go where space is short: 20 (where the
// axis starts) and the decades stay longest, the 5s go after the 2s.
struct LogMark {
    double Hz;
    const char* Text;
    int32_t Rank;   // 0 kept longest, 2 left out first
};
constexpr LogMark LogMarks[] = {{20, "20", 0},     {50, "50", 1},     {100, "100", 0},  {200, "200", 2},
                                {500, "500", 1},   {1000, "1k", 0},   {2000, "2k", 2},  {5000, "5k", 1},
                                {10000, "10k", 0}, {20000, "20k", 2}};

// Room a label takes beside its neighbour: the width of its digits in the
// 16-pixel serif at 96 DPI (about 8 pixels each) and a gap, grown with the text.
double HalfWidthOf(const char* text, int32_t dpi) {
    const double atBase = 4.0 * static_cast<double>(std::char_traits<char>::length(text)) + 4.0;
    return atBase * dpi / BaseDpi;
}

struct PlacedMark {
    const LogMark* Mark;
    double X;
};

bool Overlap(const PlacedMark& left, const PlacedMark& right, int32_t dpi) {
    return right.X - left.X < HalfWidthOf(left.Mark->Text, dpi) + HalfWidthOf(right.Mark->Text, dpi);
}

bool AnyOverlap(const std::vector<PlacedMark>& marks, int32_t dpi) {
    for (size_t i = 1; i < marks.size(); ++i)
        if (Overlap(marks[i - 1], marks[i], dpi)) return true;
    return false;
}

// The marks up to rank `most`; where even 20 and the decades crowd each other,
// each one that would overlap the one kept before it is left out.
std::vector<PlacedMark> KeptMarks(const FrequencyAxis& axis, int32_t dpi) {
    std::vector<PlacedMark> marks;
    for (int32_t most = 2; most >= 0; --most) {
        marks.clear();
        for (const LogMark& mark : LogMarks)
            if (mark.Rank <= most) marks.push_back({&mark, XOfFrequency(axis, mark.Hz)});
        if (!AnyOverlap(marks, dpi)) return marks;
    }
    std::vector<PlacedMark> spaced;
    for (const PlacedMark& mark : marks)
        if (spaced.empty() || !Overlap(spaced.back(), mark, dpi)) spaced.push_back(mark);
    return spaced;
}

std::vector<AxisLabel> LogFrequencyLabels(const LabelSetup& setup) {
    std::vector<AxisLabel> labels;
    const int32_t vertices = VerticesPerRowFor(setup.ClientRect.Width(), setup.FftSize);
    if (vertices < MinVerticesPerRow || setup.SampleRate <= 0) return labels;
    const FrequencyAxis axis{LogScale, vertices, TransformLengthOf(setup.FftSize, setup.LargeSpectrum),
                             setup.SampleRate};
    const int32_t top = setup.ClientRect.bottom - DpiScaled(20, setup.Dpi);
    const int32_t half = DpiScaled(30, setup.Dpi);
    for (const PlacedMark& mark : KeptMarks(axis, setup.Dpi)) {
        const auto centre = static_cast<int32_t>(std::lround(mark.X));
        labels.push_back({mark.Mark->Text, {centre - half, top, centre + half, 0}, LabelCenter});
    }
    return labels;
}

// Rows a second of history, as the spacing of the spectrogram's time labels.
double RowsPerSecond(const LabelSetup& setup) {
    return setup.RowStepSamples > 0 ? static_cast<double>(setup.SampleRate) / setup.RowStepSamples : 0.0;
}

// The help and status lines take the client's top; the time labels keep below.
constexpr int32_t TextBlockHeight = 100;

std::vector<AxisLabel> HistoryTimeLabels(const LabelSetup& setup) {
    std::vector<AxisLabel> labels;
    const double rowsPerSecond = RowsPerSecond(setup);
    if (rowsPerSecond <= 0.0 || setup.RowCount <= 0) return labels;
    const int32_t seconds = SecondsPerTimeLabel(setup);
    const int32_t half = DpiScaled(8, setup.Dpi);
    const int32_t width = DpiScaled(60, setup.Dpi);
    const int32_t highest = std::max(setup.ClientRect.top + DpiScaled(TextBlockHeight, setup.Dpi), setup.TextBottom);
    // Text space: row r lies RowBottom + r pixels above the bottom edge.
    const int32_t rowZero = setup.ClientRect.bottom - RowBottom;
    for (int32_t k = 0;; ++k) {
        const auto row = static_cast<int32_t>(std::lround(k * seconds * rowsPerSecond));
        const int32_t y = rowZero - row;
        if (row >= setup.RowCount || y - half < highest) break;
        const std::string text = k == 0 ? "0 s" : "-" + std::to_string(k * seconds) + " s";
        // Row 0 borders the frequency labels' strip; its label stands on the row
        // rather than across it, where it would cover the "0" below.
        const int32_t middle = k == 0 ? y - half : y;
        labels.push_back({text,
                          {setup.ClientRect.left + 2, middle - half, setup.ClientRect.left + 2 + width, middle + half},
                          LabelLeft});
    }
    return labels;
}

}  // namespace

int32_t SecondsPerTimeLabel(const LabelSetup& setup) {
    constexpr int32_t Choices[] = {1, 2, 5, 10, 20, 30, 60, 120};
    const double rowsPerSecond = RowsPerSecond(setup);
    int32_t best = Choices[0];
    double bestRatio = 0.0;
    for (const int32_t seconds : Choices) {
        const double pixels = seconds * rowsPerSecond;
        const double ratio = pixels > 100.0 ? pixels / 100.0 : 100.0 / std::max(pixels, 1e-9);
        if (bestRatio == 0.0 || ratio < bestRatio) {
            best = seconds;
            bestRatio = ratio;
        }
    }
    return best;
}

std::vector<AxisLabel> LayoutAxisLabels(const LabelSetup& setup) {
    if (setup.WorkMode == OscilloscopeMode) return TimeLabels(setup);
    std::vector<AxisLabel> labels =
        setup.FrequencyScale == LogScale ? LogFrequencyLabels(setup) : FrequencyLabels(setup);
    if (setup.WorkMode != WaterfallMode) {
        const std::vector<AxisLabel> times = HistoryTimeLabels(setup);
        labels.insert(labels.end(), times.begin(), times.end());
    }
    return labels;
}
