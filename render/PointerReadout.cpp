/*
 * Finds the pointer, composes the text for what the picture shows under it and draws that text on
 * a backing box. PlacePointerReadout gathers the display and scene state into a ReadoutSource and
 * returns the fitted text with its box; DrawPointerReadout later draws that placement without
 * looking at the pointer again. An empty text is the sign for no readout. App.PointerInside gates
 * the work: placing lowers it when the pointer turns out to be elsewhere, and nothing here raises
 * it again.
 */
#include "render/PointerReadout.h"

#include "render/setup/DisplaySetup.h"
#include "render/renderer/Renderer.h"
#include "render/renderer/RowScene.h"
#include "render/core/device/DeviceSizes.h"
#include "render/core/RowGeometry.h"
#include "render/device/FrameLog.h"
#include "render/device/ReadoutBacking.h"
#include "render/overlay/OverlayStyle.h"
#include "render/overlay/lines/Readout.h"
#include "render/text/TextFont.h"
#include "state/AppState.h"

#include <windows.h>

namespace {

// The result borrows from the scene: SecondsAgo holds a reference to it and ScopeSamples points
// into its vector. Use it at once and do not keep it past a rebuild.
ReadoutSource CurrentReadoutSource(const WindowDisplay& display, CRowScene& scene) {
    ReadoutSource source;
    source.Layout = {display.ClientRect, VerticesPerRow(display), display.RowCount, RowStep, App.SampleRate};
    source.WorkMode = App.WorkMode.load();
    // Every row is shown on the current axis, whatever size or width of
    // spectrum it was made at.
    source.Axis = CurrentFrequencyAxis(display);
    source.FftSize = App.FftSize;
    const size_t rowLength = static_cast<size_t>(App.FftSize);
    source.NewestLevels = scene.NewestShownLevels();
    source.TraceLevels = scene.TraceLevelsToDraw();
    source.TraceFullScales = scene.TraceFullScalesToDraw();
    source.NewestFullScale = scene.NewestFullScale();
    source.Levels = {App.LevelScale, App.LevelFloor};
    source.SecondsAgo = [&scene](int32_t row) { return scene.RowSecondsAgo(row); };
    const std::vector<int32_t>& scope = scene.ScopeSamples();
    // TraceStart is given FftSize as the length, so a shorter vector must not reach it; the scope
    // fields then keep their defaults.
    if (scope.size() >= rowLength) {
        source.ScopeSamples = scope.data();
        const ScopeLayout layout = ScopeLayoutOf(display.ClientRect);
        source.TriggerStart = TraceStart(scope.data(), App.FftSize, source.Layout.Vertices, layout.Scale);
    }
    return source;
}

}  // namespace

bool PointerInClient(HWND window, int32_t& x, int32_t& y) {
    POINT cursor{};
    RECT client{};
    if (window == nullptr || !GetCursorPos(&cursor) || !GetClientRect(window, &client)) return false;
    // WindowFromPoint needs screen coordinates, so it has to run before ScreenToClient overwrites
    // cursor in place.
    if (WindowFromPoint(cursor) != window || !ScreenToClient(window, &cursor)) return false;
    // Right and bottom are exclusive: a client 800 pixels wide accepts x from 0 to 799.
    if (cursor.x < client.left || cursor.x >= client.right || cursor.y < client.top || cursor.y >= client.bottom)
        return false;
    x = cursor.x;
    y = cursor.y;
    return true;
}

ReadoutPlacement PlacePointerReadout(CRenderer& renderer) {
    if (!renderer.Font || !App.PointerInside || App.TextLevel == TextNone) return {};
    int32_t x = 0, y = 0;
    if (!PointerInClient(renderer.Window, x, y)) {
        App.PointerInside = 0;
        return {};
    }
    const WindowDisplay& display = renderer.Display;
    const ReadoutSource source = CurrentReadoutSource(display, renderer.Scene);
    if (source.Layout.Vertices <= 0) return {};
    CTextFont& font = *renderer.Font;
    ReadoutPlacement placement;
    placement.Text = FitReadout(PointerReadoutParts(source, x, y), ReadoutTextRoom(display.ClientRect, display.Dpi),
                                [&font](const std::string& part) { return font.TextWidth(part); });
    const int32_t padding = DpiScaled(ReadoutPadding, display.Dpi);
    // Padding counts twice in each size, once per side: with padding 4, a text 100 pixels wide
    // gets a box of 108. DrawPointerReadout must inset by the same padding to keep the text
    // centred.
    placement.Backing = PlaceReadout(x, y, font.TextWidth(placement.Text) + 2 * padding,
                                     font.LineHeight() + 2 * padding, display.ClientRect, display.Dpi);
    return placement;
}

void DrawPointerReadout(CRenderer& renderer, const ReadoutPlacement& placement) {
    if (!renderer.Font || placement.Text.empty()) return;
    const IntRect& backing = placement.Backing;
    if (DrawReadoutBacking(renderer.Device.get(), backing)) Note(renderer.Log.get(), &IFrameSink::Draw);
    const int32_t padding = DpiScaled(ReadoutPadding, renderer.Display.Dpi);
    // The rectangle has no size; it only gives the text's top left corner, and DT_NOCLIP lets the
    // text run beyond it.
    RECT corner{backing.left + padding, backing.top + padding, backing.left + padding, backing.top + padding};
    renderer.Font->DrawLine(placement.Text, corner, DT_NOCLIP, HelpColour);
    Note(renderer.Log.get(), &IFrameSink::Draw);
}
