#include "saver/SaverRun.h"

#include "about/AboutBox.h"
#include "render/renderer/Renderer.h"
#include "saver/core/SaverCommand.h"
#include "saver/monitors/SaverDevice.h"
#include "saver/monitors/SaverMonitors.h"
#include "saver/preview/SaverPreview.h"
#include "saver/monitors/SaverWindow.h"
#include "shell/ProgramRun.h"
#include "state/AppState.h"

#include <string>

namespace {

// A preview ends only when its parent goes away. A root window (the desktop, or
// the root of the message-only windows) never does, and nothing drawn in it can
// be seen or closed, so such a handle is treated as a stale one.
HWND PreviewParent(int64_t handle) {
    if (handle == 0) return nullptr;
    HWND parent = reinterpret_cast<HWND>(static_cast<intptr_t>(handle));
    if (!IsWindow(parent) || parent == GetDesktopWindow()) return nullptr;
    return GetAncestor(parent, GA_PARENT) != nullptr ? parent : nullptr;
}

class CFullScreenRun final : public CProgramRun {
public:
    CFullScreenRun() : CProgramRun(SaverWindowProc, AboutRequests::Leave) {}

private:
    // The screen's size is in its physical pixels (the program is DPI aware),
    // and the text is scaled to that monitor.
    SIZE WindowSize() const override { return SIZE{Width, Height}; }

    // The device covers the whole screen, whatever client area the window's
    // frame leaves.
    IntRect DeviceArea(HWND) const override { return IntRect{0, 0, Width, Height}; }

    bool OpenDevice(CRenderer& renderer) override {
        InitSaverDevice(renderer);
        return renderer.Device != nullptr;
    }

    int32_t EndWithoutDevice() override { return 0; }

    // The main window's device takes the primary monitor; every other monitor
    // shows the display too, through a renderer of its own.
    void DeviceOpened(HINSTANCE instance) override { CoverOtherMonitors(instance); }

    void LoopStarting() override { ShowCursor(FALSE); }
    void LoopEnded() override { ShowCursor(TRUE); }

    const int Width = GetSystemMetrics(SM_CXSCREEN);
    const int Height = GetSystemMetrics(SM_CYSCREEN);
};

}  // namespace

int32_t RunFullScreen(HINSTANCE instance, int showCommand) {
    CFullScreenRun run;
    return run.Run(instance, showCommand);
}

void RunSaverCommand(HINSTANCE instance, const char* lowered) {
    const SaverCommand command = ParseSaverCommandLine(lowered);
    switch (command.Action) {
    case SaverAction::Preview:
        if (HWND parent = PreviewParent(command.PreviewHandle)) ShowSaverPreview(instance, parent);
        return;
    case SaverAction::Configure: {
        CAboutBox box;
        box.DoModal(GetForegroundWindow());
        return;
    }
    default:
        return;
    }
}

int32_t RunSaver(HINSTANCE instance, const char* commandLine, int showCommand) {
    // One lowered copy, so the switches are matched in either case.
    std::string lowered = commandLine != nullptr ? commandLine : "";
    if (lowered.empty()) return 0;
    CharLowerA(lowered.data());

    if (ParseSaverCommandLine(lowered.c_str()).Action == SaverAction::FullScreen)
        return RunFullScreen(instance, showCommand);
    RunSaverCommand(instance, lowered.c_str());
    return 0;
}
