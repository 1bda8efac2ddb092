#include "render/Frame.h"

#include "render/DisplaySetup.h"
#include "render/PointerReadout.h"
#include "render/RowScene.h"
#include "render/StatusLine.h"
#include "render/core/DeviceLoss.h"
#include "render/device/FrameLog.h"
#include "render/overlay/HelpLayout.h"
#include "render/overlay/Labels.h"
#include "render/overlay/OverlayStyle.h"
#include "render/overlay/Readout.h"
#include "render/text/TextFont.h"
#include "state/AppState.h"
#include "state/PlatformRecords.h"

#include <windows.h>
#include <d3d9.h>

namespace {

void DrawTopLine(const std::string& text, int32_t index) {
    const int32_t top = OverlayLineTop(index, App.Font->LineHeight(), App.Dpi);
    const int32_t left = DpiScaled(OverlayLeft, App.Dpi);
    RECT corner{left, top, left, top};
    App.Font->DrawLine(text, corner, DT_NOCLIP, HelpColour);
    NoteFrameText(text);
}

// The help text on the lines the client width gives it, then the status, peak
// and hold lines, each on the next line.
void DrawTopLines() {
    CTextFont& font = *App.Font;
    const auto measure = [&font](const std::string& text) { return font.TextWidth(text); };
    const std::vector<std::string> help =
        WrapHelpText(App.HelpText, App.ClientRect.right - App.ClientRect.left, measure, App.Dpi);
    auto line = static_cast<int32_t>(help.size());
    for (int32_t i = 0; i < line; ++i) DrawTopLine(help[static_cast<size_t>(i)], i);
    NoteFrameText(DrawStatusLine(OverlayLineTop(line++, font.LineHeight(), App.Dpi), static_cast<int64_t>(GetTickCount64())));
    DrawTopLine(PeakLineText(ShownPeakHertz()), line++);
    if (App.PictureHeld) DrawTopLine(HoldLineText, line);
}

// The labels and lines go in one draw call; the pointer's readout stands
// over them on its backing, in two more.
void DrawOverlayText() {
    if (!App.Font || App.TextLevel == TextNone) return;
    App.Font->BeginBatch();
    DrawAxisLabels();
    if (App.TextLevel == TextLabelsAndHelp) DrawTopLines();
    if (App.Font->EndBatch()) CountDraw();
    const std::string readout = DrawPointerReadout();
    if (!readout.empty()) NoteFrameText(readout);
}

// The scene over what the back buffer holds, presented whole (area null) or
// only inside area.
bool DrawAndPresent(const IntRect* area) {
    IDirect3DDevice9* device = App.Device.get();
    const HRESULT begun = device->BeginScene();
    if (FAILED(begun)) {
        if (LosesDevice(begun)) MarkDeviceLost();
        return false;
    }
    DrawRows();
    DrawOverlayText();
    device->EndScene();

    const RECT rect = area ? RECT{area->left, area->top, area->right, area->bottom} : RECT{};
    const RECT* part = area ? &rect : nullptr;
    const HRESULT presented = device->Present(part, part, nullptr, nullptr);
    if (SUCCEEDED(presented)) {
        const IntRect shown = area ? *area : App.ClientRect;
        NotePresentedArea(shown.Width(), shown.Height());
        CountPresent();
        return true;
    }
    if (LosesDevice(presented)) MarkDeviceLost();
    return false;
}

// Only a copying swap chain keeps the back buffer between presents and takes
// a rectangle to present.
bool PresentsRectangles() {
    return Platform.PresentParams.SwapEffect == D3DSWAPEFFECT_COPY && Platform.PresentParams.Windowed != FALSE;
}

}  // namespace

// A device that can be reset is sent down the resize path, which resets it at
// the current client size and restarts the display empty; a minimised window has
// no size to reset to, so that waits until it is restored.
bool DeviceReadyToDraw() {
    if (!App.Device) return false;
    if (!DeviceMarkedLost()) return true;
    switch (DecideFrame(true, App.Device->TestCooperativeLevel())) {
    case FrameAction::Draw:
        // The loss passed without a reset; what was presented meanwhile was lost.
        ClearDeviceLost();
        App.FrameNeeded = 1;
        return true;
    case FrameAction::RequestReset:
        if (!IsIconic(App.MainWindow)) App.ResizePending = 1;
        return false;
    case FrameAction::Skip:
        return false;
    }
    return false;
}

bool RenderFrame() {
    if (!DeviceReadyToDraw()) return false;
    IDirect3DDevice9* device = App.Device.get();

    // The picture cache's copy covers the whole back buffer, and the text uses
    // no depth: only the rows drawn in the scene need the clear.
    if (!CopyCachedRows()) device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BackgroundColour, 1.0f, 0);
    return DrawAndPresent(nullptr);
}

// The back buffer still holds the last frame: the live area is copied from the
// cache again, which takes the old row 0 and the text there away, and the whole
// scene is drawn over it; what falls outside the area is not presented, and the
// next whole frame draws everything anew.
bool RenderLiveFrame() {
    if (!DeviceReadyToDraw()) return false;
    // The pointer's readout names the live row's level beside the pointer.
    const bool readoutShown = App.PointerInside && App.TextLevel != TextNone;
    IntRect area;
    if (readoutShown || !PresentsRectangles() || !CopyCachedLiveArea(area)) return RenderFrame();
    return DrawAndPresent(&area);
}

void DrawAxisLabels() {
    if (!App.Font) return;
    for (const AxisLabel& label : LayoutAxisLabels(CurrentLabelSetup())) {
        RECT box{label.Box.left, label.Box.top, label.Box.right, label.Box.bottom};
        App.Font->DrawLine(label.Text, box, label.Format, LabelColour);
    }
}
