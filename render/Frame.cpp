#include "render/Frame.h"

#include "render/LevelScaleMarks.h"
#include "render/setup/DisplaySetup.h"
#include "render/PointerReadout.h"
#include "render/renderer/Renderer.h"
#include "render/renderer/RowScene.h"
#include "render/StatusLine.h"
#include "render/core/device/DeviceLoss.h"
#include "render/device/BackBufferRead.h"
#include "render/device/FrameLog.h"
#include "render/overlay/lines/HelpLayout.h"
#include "render/overlay/Labels.h"
#include "render/overlay/OverlayStyle.h"
#include "render/overlay/lines/Readout.h"
#include "render/text/TextFont.h"
#include "state/AppState.h"

#include <windows.h>
#include <d3d9.h>

#include <algorithm>

namespace {

// The frame's text for the renderer's sink, where it wants it.
void NoteText(CRenderer& renderer, const std::string& text) {
    if (renderer.Log && renderer.Log->WantsText()) renderer.Log->Text(text);
}

void DrawTopLine(CRenderer& renderer, const std::string& text, int32_t index) {
    CTextFont& font = *renderer.Font;
    const int32_t dpi = renderer.Display.Dpi;
    const int32_t top = OverlayLineTop(index, font.LineHeight(), dpi);
    const int32_t left = DpiScaled(OverlayLeft, dpi);
    RECT corner{left, top, left, top};
    font.DrawLine(text, corner, DT_NOCLIP, HelpColour);
    NoteText(renderer, text);
}

// The help text on the lines the client width gives it, then the status, peak
// and hold lines, each on the next line. Returns the client row below them.
int32_t DrawTopLines(CRenderer& renderer) {
    CTextFont& font = *renderer.Font;
    const WindowDisplay& display = renderer.Display;
    const auto measure = [&font](const std::string& text) { return font.TextWidth(text); };
    const std::vector<std::string> help =
        WrapHelpText(App.HelpText, display.ClientRect.Width(), measure, display.Dpi);
    auto line = static_cast<int32_t>(help.size());
    for (int32_t i = 0; i < line; ++i) DrawTopLine(renderer, help[static_cast<size_t>(i)], i);
    NoteText(renderer, DrawStatusLine(renderer, OverlayLineTop(line++, font.LineHeight(), display.Dpi),
                                      static_cast<int64_t>(GetTickCount64())));
    DrawTopLine(renderer, PeakLineText(renderer.Scene.ShownPeak()), line++);
    DrawTopLine(renderer, LevelLineText(renderer.Scene.ShownMeter()), line++);
    if (App.PictureHeld) DrawTopLine(renderer, HoldLineText, line++);
    return OverlayLineTop(line, font.LineHeight(), display.Dpi);
}

// The lines and labels go in one draw call, the lines first because the time
// labels keep below them, and the level scale's strips after them; the
// pointer's readout stands over them on its backing, in two more.
void DrawOverlayText(CRenderer& renderer, const ReadoutPlacement& readout) {
    if (!renderer.Font || App.TextLevel == TextNone) return;
    renderer.Font->BeginBatch();
    const bool lines = App.TextLevel == TextLabelsAndHelp;
    const int32_t keyTop = lines ? DrawTopLines(renderer) : DpiScaled(OverlayTop, renderer.Display.Dpi);
    DrawAxisLabels(renderer, lines ? keyTop : 0);
    DrawLevelScaleLabels(renderer, keyTop);
    if (renderer.Font->EndBatch()) Note(renderer.Log.get(), &IFrameSink::Draw);
    DrawLevelScaleStrips(renderer, keyTop);
    DrawPointerReadout(renderer, readout);
    if (!readout.Text.empty()) NoteText(renderer, readout.Text);
}

// The scene over what the back buffer holds, presented whole (area null) or
// only inside area.
bool DrawAndPresent(CRenderer& renderer, const IntRect* area, const ReadoutPlacement& readout) {
    IDirect3DDevice9* device = renderer.Device.get();
    const HRESULT begun = device->BeginScene();
    if (FAILED(begun)) {
        if (LosesDevice(begun)) renderer.Lost.Mark();
        return false;
    }
    renderer.Scene.DrawRows();
    renderer.Meter.Draw(renderer, area == nullptr);
    DrawOverlayText(renderer, readout);
    device->EndScene();

    const RECT rect = area ? RECT{area->left, area->top, area->right, area->bottom} : RECT{};
    const RECT* part = area ? &rect : nullptr;
    const HRESULT presented = device->Present(part, part, nullptr, nullptr);
    if (SUCCEEDED(presented)) {
        renderer.ReadoutShown = readout.Backing;
        if (renderer.Log) {
            const IntRect shown = area ? *area : renderer.Display.ClientRect;
            renderer.Log->Presented(shown.Width(), shown.Height());
        }
        return true;
    }
    if (LosesDevice(presented)) renderer.Lost.Mark();
    return false;
}

// The picture cache's copy covers the whole back buffer, and the text uses
// no depth: only the rows drawn in the scene need the clear.
bool DrawWhole(CRenderer& renderer, const ReadoutPlacement& readout) {
    if (!renderer.Scene.CopyCachedRows())
        renderer.Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BackgroundColour, 1.0f, 0);
    return DrawAndPresent(renderer, nullptr, readout);
}

// The smallest rectangle holding both; an empty one adds nothing.
IntRect Covering(const IntRect& a, const IntRect& b) {
    if (b.Width() <= 0 || b.Height() <= 0) return a;
    if (a.Width() <= 0 || a.Height() <= 0) return b;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Only a copying swap chain keeps the back buffer between presents and takes
// a rectangle to present.
bool PresentsRectangles(const CRenderer& renderer) {
    const D3DPRESENT_PARAMETERS& params = renderer.PresentParams;
    return params.SwapEffect == D3DSWAPEFFECT_COPY && params.Windowed != FALSE;
}

}  // namespace

// A device that can be reset is sent down the resize path, which resets it at
// the current client size and restarts the display empty; a minimised window has
// no size to reset to, so that waits until it is restored.
bool DeviceReadyToDraw(CRenderer& renderer) {
    if (!renderer.Device) return false;
    if (!renderer.Lost.Marked()) return true;
    switch (DecideFrame(true, renderer.Device->TestCooperativeLevel())) {
    case FrameAction::Draw:
        // The loss passed without a reset; what was presented meanwhile was lost.
        renderer.Lost.Clear();
        App.FrameNeeded = 1;
        return true;
    case FrameAction::RequestReset:
        if (!IsIconic(renderer.Window)) App.ResizePending = 1;
        return false;
    case FrameAction::Skip:
        return false;
    }
    return false;
}

// The whole frame drawn into the back buffer, without the readout and not
// presented, then read back; the next frame draws the screen's own again.
bool TakePicture(CRenderer& renderer, PictureBits& picture) {
    if (!DeviceReadyToDraw(renderer)) return false;
    IDirect3DDevice9* device = renderer.Device.get();
    if (!renderer.Scene.CopyCachedRows())
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BackgroundColour, 1.0f, 0);
    const HRESULT begun = device->BeginScene();
    if (FAILED(begun)) {
        if (LosesDevice(begun)) renderer.Lost.Mark();
        return false;
    }
    renderer.Scene.DrawRows();
    // A picture taken to keep has no readout: it belongs to where the pointer was.
    DrawOverlayText(renderer, ReadoutPlacement{});
    device->EndScene();
    App.FrameNeeded = 1;
    return ReadBackBuffer(device, picture);
}

bool RenderFrame(CRenderer& renderer) {
    if (!DeviceReadyToDraw(renderer)) return false;
    return DrawWhole(renderer, PlacePointerReadout(renderer));
}

// The back buffer still holds the last frame: the area is copied from the
// cache again, which takes the old row 0, the old readout and the text there
// away, and the whole scene is drawn over it; what falls outside the area is
// not presented, and the next whole frame draws everything anew. One present
// for the one rectangle around the changes, since a present may wait for the
// screen's refresh.
bool RenderLiveFrame(CRenderer& renderer, bool withRow) {
    if (!DeviceReadyToDraw(renderer)) return false;
    const ReadoutPlacement readout = PlacePointerReadout(renderer);
    IntRect area;
    if (!PresentsRectangles(renderer) || !renderer.Scene.LiveArea(area, renderer.Meter.OwedArea(), withRow))
        return DrawWhole(renderer, readout);
    area = Covering(Covering(area, renderer.ReadoutShown), readout.Backing);
    // Another window's bar moved; this one's did not.
    if (area.Width() <= 0 || area.Height() <= 0) return true;
    if (!renderer.Cache.CopyIn(area)) return DrawWhole(renderer, readout);
    return DrawAndPresent(renderer, &area, readout);
}

void DrawAxisLabels(CRenderer& renderer, int32_t textBottom) {
    if (!renderer.Font) return;
    LabelSetup setup = CurrentLabelSetup(renderer.Display);
    setup.TextBottom = textBottom;
    for (const AxisLabel& label : LayoutAxisLabels(setup)) {
        RECT box{label.Box.left, label.Box.top, label.Box.right, label.Box.bottom};
        renderer.Font->DrawLine(label.Text, box, label.Format, LabelColour);
    }
}
