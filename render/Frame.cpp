#include "render/Frame.h"

#include "render/DeviceLoss.h"
#include "render/FrameLog.h"
#include "render/Geometry.h"
#include "render/Labels.h"
#include "render/StatusLine.h"
#include "render/TextFont.h"
#include "state/AppState.h"

#include <windows.h>
#include <d3d9.h>

namespace {

void DrawHelpLine() {
    RECT corner{10, 10, 10, 10};
    App.Font->DrawTextA(App.HelpText, -1, &corner, DT_NOCLIP, HelpColour);
}

// All of a frame's text goes in one draw call.
void DrawOverlayText() {
    if (!App.Font || App.TextLevel == TextNone) return;
    App.Font->BeginBatch();
    DrawAxisLabels();
    if (App.TextLevel == TextLabelsAndHelp) {
        DrawHelpLine();
        DrawStatusLine();
    }
    if (App.Font->EndBatch()) CountDraw();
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
    const HRESULT begun = device->BeginScene();
    if (FAILED(begun)) {
        if (LosesDevice(begun)) MarkDeviceLost();
        return false;
    }
    DrawRows();
    DrawOverlayText();
    device->EndScene();

    const HRESULT presented = device->Present(nullptr, nullptr, nullptr, nullptr);
    if (SUCCEEDED(presented)) {
        CountPresent();
        return true;
    }
    if (LosesDevice(presented)) MarkDeviceLost();
    return false;
}

void DrawAxisLabels() {
    if (!App.Font) return;
    for (const AxisLabel& label : LayoutAxisLabels(CurrentLabelSetup())) {
        RECT box{label.Box.left, label.Box.top, label.Box.right, label.Box.bottom};
        App.Font->DrawTextA(label.Text.c_str(), -1, &box, label.Format, LabelColour);
    }
}
