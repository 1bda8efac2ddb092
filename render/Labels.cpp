/*
 * Works out the text, box and alignment of the axis labels without drawing them. CurrentLabelSetup
 * gathers the display state from App, and LayoutAxisLabels turns such a setup into time labels for
 * the oscilloscope or frequency labels for every other mode.
 */
#include "render/Labels.h"

#include "state/AppState.h"

namespace {

std::vector<AxisLabel> TimeLabels(const LabelSetup& setup) {
    std::vector<AxisLabel> labels;
    // At 48000 Hz with XStep 2 this is 240 pixels. A zero result leaves here with no labels,
    // before the division by spacing below.
    const int32_t spacing = setup.XStep > 0 ? setup.SampleRate / (setup.XStep * 100) : 0;
    if (spacing <= 0) return labels;
    const IntRect& client = setup.ClientRect;
    const int32_t width = client.right - client.left;
    const int32_t mid = (client.top + client.bottom) / 2;
    // A width of 1000 at spacing 240 gives 4, so labels 0 to 4 start from x = 10 to 970. A
    // negative width gives -1 and the loop never runs.
    const int32_t count = width >= 0 ? width / spacing : -1;
    for (int32_t i = 0; i <= count; ++i) {
        const int32_t x = 10 + spacing * i;
        if (i == 0)
            labels.push_back({"0 ms", {x, mid - 20, x + 200, mid + 20}, LabelLeft});
        else
            labels.push_back({std::to_string(5 * i) + " ms", {x - 100, mid - 20, x + 100, mid + 20},
                              LabelCenter});
    }
    return labels;
}

std::vector<AxisLabel> FrequencyLabels(const LabelSetup& setup) {
    std::vector<AxisLabel> labels;
    if (setup.SampleRate <= 0) return labels;
    // Multiplied before dividing: 8192 x 2 x 500 / 48000 = 170 pixels per label.
    const int64_t spacing =
        static_cast<int64_t>(setup.FftSize) * setup.XStep * 500 / setup.SampleRate;
    const int32_t step = setup.LargeSpectrum ? 1000 : 500;
    // The bottom edge 0 lies above the top, which leaves the text unlimited downward.
    const int32_t top = setup.ClientRect.bottom - 20;
    for (int32_t k = 0; k <= 5; ++k) {
        // The box is 60 wide, so starting at -20 centres label k on 10 + k * spacing: 10, 180, 350
        // for a spacing of 170.
        const auto x = static_cast<int32_t>(-20 + k * spacing);
        labels.push_back({std::to_string(k * step), {x, top, x + 60, 0}, LabelCenter});
    }
    return labels;
}

}  // namespace

std::vector<AxisLabel> LayoutAxisLabels(const LabelSetup& setup) {
    return setup.WorkMode == OscilloscopeMode ? TimeLabels(setup) : FrequencyLabels(setup);
}

LabelSetup CurrentLabelSetup() {
    return {App.ClientRect, App.WorkMode.load(), App.LargeSpectrum.load(), App.FftSize,
            App.SampleRate, App.XStep};
}
