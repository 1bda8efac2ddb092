#include "render/PointerReadout.h"

#include "render/core/DeviceSizes.h"
#include "render/Frame.h"
#include "render/RowScene.h"
#include "render/overlay/Readout.h"
#include "render/core/RowGeometry.h"
#include "render/device/TextFont.h"
#include "state/AppState.h"

#include <windows.h>

namespace {

ReadoutSource CurrentReadoutSource() {
    ReadoutSource source;
    source.Layout = {App.ClientRect, VerticesPerRow(), App.RowCount, App.XStep, App.SampleRate};
    source.WorkMode = App.WorkMode.load();
    // The newest row's axis: its bins may come from before a W.
    source.Axis = CurrentFrequencyAxis();
    if (const int32_t length = NewestTransformLength(); length > 0) source.Axis.TransformLength = length;
    source.FftSize = App.FftSize;
    const size_t rowLength = static_cast<size_t>(App.FftSize);
    source.NewestLevels = NewestShownLevels();
    source.SecondsAgo = RowSecondsAgo;
    const std::vector<int32_t>& scope = CurrentScopeSamples();
    if (scope.size() >= rowLength) {
        source.ScopeSamples = scope.data();
        const ScopeLayout layout = ScopeLayoutOf(App.ClientRect);
        source.TriggerStart = TraceStart(scope.data(), App.FftSize, source.Layout.Vertices, layout.Scale);
    }
    return source;
}

}  // namespace

std::string DrawPointerReadout() {
    if (!App.Font || !App.PointerInside || App.TextLevel == TextNone) return {};
    const ReadoutSource source = CurrentReadoutSource();
    if (source.Layout.Vertices <= 0) return {};
    const std::string text = PointerReadoutText(source, App.PointerX, App.PointerY);
    const int width = App.Font->TextWidth(text.c_str(), -1);
    const IntRect place = PlaceReadout(App.PointerX, App.PointerY, width, App.Font->LineHeight(), App.ClientRect, App.Dpi);
    // A shadow in the background colour keeps it legible over lit rows.
    RECT shadow{place.left + 1, place.top + 1, place.left + 1, place.top + 1};
    App.Font->DrawTextA(text.c_str(), -1, &shadow, DT_NOCLIP, BackgroundColour);
    RECT corner{place.left, place.top, place.left, place.top};
    App.Font->DrawTextA(text.c_str(), -1, &corner, DT_NOCLIP, HelpColour);
    return text;
}
