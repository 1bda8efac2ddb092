#include "render/LevelScaleMarks.h"

#include "render/renderer/Renderer.h"
#include "render/setup/DisplaySetup.h"
#include "render/core/RowGeometry.h"
#include "render/draw/DrawStateScope.h"
#include "render/device/FrameLog.h"
#include "render/overlay/LevelMarks.h"
#include "render/overlay/OverlayStyle.h"
#include "render/text/TextFont.h"
#include "state/AppState.h"

#include <windows.h>
#include <d3d9.h>

#include <algorithm>
#include <vector>

namespace {

// Pixel rows of the key's gradient per strip: each strip stays below the row
// stream's room, which follows the client's width.
constexpr int32_t KeyRowsPerStrip = 60;

bool MarksShown() { return App.LevelScale == DbfsLevels && App.TextLevel != TextNone; }

LevelMarkSetup MarkSetup(CRenderer& renderer) {
    const WindowDisplay& display = renderer.Display;
    return {display.ClientRect, App.LevelFloor, VerticesPerRow(display), renderer.Font->LineHeight(), display.Dpi};
}

ColourKey KeyOf(CRenderer& renderer, int32_t keyTop) {
    CTextFont& font = *renderer.Font;
    return LayoutColourKey(MarkSetup(renderer), keyTop, [&font](const std::string& text) { return font.TextWidth(text); });
}

void DrawLabels(CRenderer& renderer, const std::vector<AxisLabel>& labels) {
    for (const AxisLabel& label : labels) {
        RECT box{label.Box.left, label.Box.top, label.Box.right, label.Box.bottom};
        renderer.Font->DrawLine(label.Text, box, label.Format, LabelColour);
    }
}

// Geometry space's y (upward from the client's bottom) of a client row.
float GeometryY(const CRenderer& renderer, int32_t clientRow) {
    return static_cast<float>(renderer.Display.ClientRect.bottom - clientRow);
}

void DrawStrip(CRenderer& renderer, const std::vector<LineVertex>& strip) {
    if (renderer.Cache.RowStream().DrawStrip(strip.data(), static_cast<int32_t>(strip.size())))
        Note(renderer.Log.get(), &IFrameSink::Draw);
}

// Every line in one strip, a draw a frame rather than one a line: each line
// out to the right and back over itself, then down the left edge to the next,
// which draws the scale's axis there too.
void DrawLevelLines(CRenderer& renderer) {
    const WaterfallLevelMarks marks = LayoutWaterfallLevels(MarkSetup(renderer));
    const auto left = static_cast<float>(marks.LineLeft), right = static_cast<float>(marks.LineRight);
    std::vector<LineVertex> strip;
    for (const int32_t row : marks.LineRows) {
        const float y = GeometryY(renderer, row);
        strip.push_back({left, y, 0.0f, LevelLineColour});
        strip.push_back({right, y, 0.0f, LevelLineColour});
        strip.push_back({left, y, 0.0f, LevelLineColour});
    }
    if (strip.size() >= 2) DrawStrip(renderer, strip);
}

// The gradient as strips running back and forth across the key, one pass per
// pixel row, 0 dBFS at the top.
void DrawKeyGradient(CRenderer& renderer, const IntRect& box) {
    const RowPalette palette{SchemeOf(App.ColorMode), DbfsLevels};
    const int32_t rows = box.Height();
    const auto left = static_cast<float>(box.left), right = static_cast<float>(box.right);
    std::vector<LineVertex> strip;
    for (int32_t first = 0; first < rows; first += KeyRowsPerStrip) {
        strip.clear();
        for (int32_t j = first; j < std::min(rows, first + KeyRowsPerStrip + 1); ++j) {
            const float t = rows > 1 ? 1.0f - static_cast<float>(j) / static_cast<float>(rows - 1) : 1.0f;
            const uint32_t colour = SpectrogramColour(static_cast<int32_t>(t * DbfsTopLevel), palette);
            const float y = GeometryY(renderer, box.top + j);
            const bool rightward = j % 2 == 0;
            strip.push_back({rightward ? left : right, y, 0.0f, colour});
            strip.push_back({rightward ? right : left, y, 0.0f, colour});
        }
        DrawStrip(renderer, strip);
    }
}

}  // namespace

void DrawLevelScaleLabels(CRenderer& renderer, int32_t keyTop) {
    if (!renderer.Font || !MarksShown()) return;
    const RowMode mode = RowModeOf(App.WorkMode.load());
    if (mode == RowMode::Waterfall) DrawLabels(renderer, LayoutWaterfallLevels(MarkSetup(renderer)).Labels);
    if (mode == RowMode::Spectrogram) DrawLabels(renderer, KeyOf(renderer, keyTop).Labels);
}

void DrawLevelScaleStrips(CRenderer& renderer, int32_t keyTop) {
    IDirect3DDevice9* device = renderer.Device.get();
    if (!device || !renderer.Font || !MarksShown()) return;
    const RowMode mode = RowModeOf(App.WorkMode.load());
    if (mode == RowMode::Scope) return;
    const CDrawStateScope<StripStates> strips(device);
    DWORD depth = D3DZB_TRUE;
    device->GetRenderState(D3DRS_ZENABLE, &depth);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    if (mode == RowMode::Waterfall)
        DrawLevelLines(renderer);
    else
        DrawKeyGradient(renderer, KeyOf(renderer, keyTop).Box);
    device->SetRenderState(D3DRS_ZENABLE, depth);
}
