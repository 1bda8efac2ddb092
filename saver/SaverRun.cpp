#include "saver/SaverRun.h"

#include "about/AboutBox.h"
#include "capture/Capture.h"
#include "render/Device.h"
#include "render/Geometry.h"
#include "saver/SaverCommand.h"
#include "saver/SaverDevice.h"
#include "saver/SaverMonitors.h"
#include "saver/SaverPreview.h"
#include "saver/SaverWindow.h"
#include "settings/Settings.h"
#include "shell/FrameLoop.h"
#include "shell/MainWindow.h"
#include "shell/ProcessEnd.h"
#include "shell/Session.h"
#include "shell/WindowDpi.h"
#include "state/AppState.h"

#include <string>

namespace {

// False when the capture thread had to be left inside a driver call.
bool Shutdown(HINSTANCE instance) {
    const bool captureStopped = SaveSettingsAndStop();
    UnregisterMainClass(instance);
    return captureStopped;
}

// A preview ends only when its parent goes away. A root window (the desktop, or
// the root of the message-only windows) never does, and nothing drawn in it can
// be seen or closed, so such a handle is treated as a stale one.
HWND PreviewParent(int64_t handle) {
    if (handle == 0) return nullptr;
    HWND parent = reinterpret_cast<HWND>(static_cast<intptr_t>(handle));
    if (!IsWindow(parent) || parent == GetDesktopWindow()) return nullptr;
    return GetAncestor(parent, GA_PARENT) != nullptr ? parent : nullptr;
}

}  // namespace

int32_t RunFullScreen(HINSTANCE instance, int showCommand) {
    if (!RegisterMainClass(instance, SaverWindowProc)) return StartFailedExitCode;

    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    App.MainWindow = CreateMainWindow(instance, width, height);
    if (App.MainWindow == nullptr) return StartFailedExitCode;

    ShowWindow(App.MainWindow, showCommand);
    UpdateWindow(App.MainWindow);
    // The device covers the whole screen, whatever client area the window's
    // frame leaves.
    App.ClientRect = IntRect{0, 0, width, height};
    // The screen's size is in its physical pixels (the program is DPI aware),
    // and the text is scaled to that monitor.
    App.Dpi = WindowDpi(App.MainWindow);

    InitSaverDevice();
    if (App.Device == nullptr) {
        UnregisterMainClass(instance);
        return 0;
    }

    // The display takes the primary monitor; nothing of the desktop may show on
    // the others either.
    CoverOtherMonitors(instance);
    // The stored source is the one capture opens first.
    LoadSettings();
    OpenCapture();
    ShowCursor(FALSE);
    BuildGeometry();

    const int32_t exitCode = RunFrameLoop(false);
    ShowCursor(TRUE);
    if (!Shutdown(instance)) EndProcessLeavingCapture(exitCode);
    return exitCode;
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
