#include "analyser/AnalyserRun.h"

#include "analyser/AnalyserWindow.h"
#include "analyser/DeviceFailureNotice.h"
#include "capture/Capture.h"
#include "render/Device.h"
#include "render/Geometry.h"
#include "settings/Settings.h"
#include "settings/WindowPlacement.h"
#include "shell/FrameLoop.h"
#include "shell/MainWindow.h"
#include "shell/ProcessEnd.h"
#include "shell/WindowDpi.h"
#include "state/AppState.h"

namespace {

// The device, the geometry and the frame all read ClientRect; it is taken once
// here and afterwards by every device reset.
void ReadClientRect() {
    RECT client{};
    GetClientRect(App.MainWindow, &client);
    App.ClientRect = IntRect{client.left, client.top, client.right, client.bottom};
}

// Nothing was opened or loaded yet, so there is nothing to save. The window,
// which could show nothing, goes before the box: the box is all the user sees.
void EndWithoutDevice(HINSTANCE instance, long deviceResult) {
    ShowWindow(App.MainWindow, SW_HIDE);
    ReportDeviceFailure(deviceResult);
    DestroyWindow(App.MainWindow);
    App.MainWindow = nullptr;
    UnregisterMainClass(instance);
}

// False when the capture thread had to be left inside a driver call.
bool Shutdown(HINSTANCE instance) {
    const bool captureStopped = SaveSettingsAndStop();
    // The window still exists, so this is its placement as the user left it.
    SaveWindowPlacement(App.MainWindow);
    UnregisterMainClass(instance);
    return captureStopped;
}

}  // namespace

int32_t RunAnalyser(HINSTANCE instance, int showCommand) {
    if (!RegisterMainClass(instance, MainWindowProc)) return StartFailedExitCode;

    const SIZE outer = AnalyserWindowSize();
    App.MainWindow = CreateMainWindow(instance, outer.cx, outer.cy);
    if (App.MainWindow == nullptr) return StartFailedExitCode;

    RestoreWindowPlacement(App.MainWindow);
    ShowWindow(App.MainWindow, showCommand);
    UpdateWindow(App.MainWindow);
    ReadClientRect();
    // On the monitor its placement put it on, before the text is made.
    App.Dpi = WindowDpi(App.MainWindow);

    const long deviceResult = InitDevice();
    if (App.Device == nullptr) {
        EndWithoutDevice(instance, deviceResult);
        return StartFailedExitCode;
    }

    // The stored source is the one capture opens first.
    LoadSettings();
    OpenCapture();
    BuildGeometry();

    const int32_t exitCode = RunFrameLoop(true);
    if (!Shutdown(instance)) EndProcessLeavingCapture(exitCode);
    return exitCode;
}
