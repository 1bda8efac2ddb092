#include "analyser/AnalyserRun.h"

#include "analyser/AnalyserWindow.h"
#include "analyser/DeviceFailureNotice.h"
#include "render/renderer/Device.h"
#include "render/renderer/Renderer.h"
#include "settings/WindowPlacement.h"
#include "shell/window/MainWindow.h"
#include "shell/ProgramRun.h"
#include "state/AppState.h"

namespace {

class CAnalyserRun final : public CProgramRun {
public:
    CAnalyserRun() : CProgramRun(MainWindowProc, AboutRequests::Open) {}

private:
    SIZE WindowSize() const override { return AnalyserWindowSize(); }

    void PlaceWindow(HWND window) override { RestoreWindowPlacement(window); }

    IntRect DeviceArea(HWND window) const override {
        RECT client{};
        GetClientRect(window, &client);
        return IntRect{client.left, client.top, client.right, client.bottom};
    }

    bool OpenDevice(CRenderer& renderer) override {
        DeviceResult = InitDevice(renderer);
        return renderer.Device != nullptr;
    }

    // The window, which could show nothing, goes before the box: the box is
    // all the user sees.
    int32_t EndWithoutDevice() override {
        ShowWindow(App.MainWindow, SW_HIDE);
        ReportDeviceFailure(DeviceResult);
        App.Renderers.clear();
        DestroyWindow(App.MainWindow);
        App.MainWindow = nullptr;
        return StartFailedExitCode;
    }

    // The window still exists, so this is its placement as the user left it.
    void Stopped(HWND window) override { SaveWindowPlacement(window); }

    long DeviceResult = 0;
};

}  // namespace

int32_t RunAnalyser(HINSTANCE instance, int showCommand) {
    CAnalyserRun run;
    return run.Run(instance, showCommand);
}
