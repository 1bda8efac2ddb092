#include "shell/ProgramRun.h"

#include "capture/Capture.h"
#include "render/renderer/Renderer.h"
#include "settings/Settings.h"
#include "shell/window/MainWindow.h"
#include "shell/ProcessEnd.h"
#include "shell/Session.h"
#include "shell/window/WindowDpi.h"
#include "state/AppState.h"

int32_t CProgramRun::Run(HINSTANCE instance, int showCommand) {
    if (!RegisterMainClass(instance, WindowProc)) return StartFailedExitCode;

    const SIZE outer = WindowSize();
    App.MainWindow = CreateMainWindow(instance, outer.cx, outer.cy);
    if (App.MainWindow == nullptr) return StartFailedExitCode;
    // Before the window is placed: its size and DPI messages find it.
    App.Renderers.push_back(MakeRenderer(App.MainWindow));
    MainRenderer()->Log = FrameLogFromEnvironment();

    PlaceWindow(App.MainWindow);
    ShowWindow(App.MainWindow, showCommand);
    UpdateWindow(App.MainWindow);
    // The device, the geometry and the frame all read the renderer's client
    // area; it is taken once here and afterwards by every device reset.
    WindowDisplay& display = MainRenderer()->Display;
    display.ClientRect = DeviceArea(App.MainWindow);
    // On the monitor the window was put on, before the text is made.
    display.Dpi = WindowDpi(App.MainWindow);

    if (!OpenDevice(*MainRenderer())) {
        const int32_t exitCode = EndWithoutDevice();
        UnregisterMainClass(instance);
        return exitCode;
    }
    DeviceOpened(instance);

    // The stored source is the one capture opens first.
    LoadSettings();
    // The run owns capture from its open to the shutdown's stop.
    const CProgramCapture capture;
    OpenCapture();
    LoopStarting();
    for (const Owned<CRenderer>& renderer : App.Renderers) renderer->Scene.Build();

    const int32_t exitCode = RunFrameLoop(About);
    LoopEnded();
    if (!Shutdown(instance)) EndProcessLeavingCapture(exitCode);
    return exitCode;
}

bool CProgramRun::Shutdown(HINSTANCE instance) {
    const bool captureStopped = SaveSettingsAndStop();
    Stopped(App.MainWindow);
    UnregisterMainClass(instance);
    return captureStopped;
}
