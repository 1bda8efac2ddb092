/*
 * Runs a fixed table of functions over the application state and joins their non-empty answers, so
 * the loop needs no knowledge of any setting's default.
 */
#include "render/overlay/lines/SettingsSummary.h"

#include "state/AppState.h"
#include "state/values/DisplayModes.h"

#include <cstdio>
#include <string>

namespace {

// In the order the status line names them.
constexpr SummaryPart Parts[] = {
    RowStepPart,
    TransformSizePart,
    AveragePart,
    PeakTracePart,
};

// U+00B7 MIDDLE DOT with a space each side; the overlay's text is UTF-8.
constexpr const char* Separator = " \xC2\xB7 ";

}  // namespace

std::string RowStepPart(const AppState& state) {
    // Read once, so the value tested is the one divided by: at 48000 samples a second a step of
    // 1024 gives 46.875, printed as 46.9.
    const int32_t step = state.HistoryRowStep.load();
    if (step == DefaultRowStep || step <= 0) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.3g rows/s", static_cast<double>(state.SampleRate) / step);
    return text;
}

std::string TransformSizePart(const AppState& state) {
    // Compared and named as ValidTransformSize returns it, not as stored.
    const int32_t size = ValidTransformSize(state.TransformSize.load());
    return size == DefaultTransformSize ? std::string() : "FFT " + std::to_string(size);
}

std::string AveragePart(const AppState& state) { return state.Average.load() == AverageOn ? "average" : ""; }

std::string PeakTracePart(const AppState& state) {
    switch (state.PeakTrace) {
    case PeakHold: return "peak hold";
    case MaxHold: return "max hold";
    default: return {};
    }
}

std::string SettingsSummary(const AppState& state) {
    std::string summary;
    for (const SummaryPart part : Parts) {
        const std::string text = part(state);
        if (text.empty()) continue;
        // Added only after earlier text, so an empty first part leaves no leading dot.
        if (!summary.empty()) summary += Separator;
        summary += text;
    }
    return summary;
}
