#include "tests/win/saver_fakes_test.h"

#include "render/renderer/Device.h"
#include "render/renderer/Renderer.h"
#include "saver/monitors/SaverDevice.h"
#include "saver/core/SaverPointer.h"
#include "saver/preview/SaverPreview.h"
#include "saver/monitors/SaverWindow.h"
#include "shell/loop/FrameLoop.h"
#include "state/AppState.h"
#include "tests/win/app_state_test.h"

void ResetSaverState() {
    // Dispatched first, so that whatever the queue still holds acts before the
    // state is reset, and a pending paint is done rather than found again.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Fakes = FakeParts{};
    if (App.MainWindow != nullptr) {
        if (auto* rest = static_cast<PointerRest*>(GetPropA(App.MainWindow, PointerRestProperty))) *rest = PointerRest{};
    }
    ResetAppState();
}

PointerRest PointerRestOf(HWND window) {
    const auto* rest = static_cast<const PointerRest*>(GetPropA(window, PointerRestProperty));
    return rest != nullptr ? *rest : PointerRest{};
}

// The other monitors' windowed devices.
long InitDevice(CRenderer& renderer) {
    RecordCall("InitDevice", renderer.Window);
    if (Fakes.DeviceCreates) renderer.Device = FakeDevice();
    return renderer.Device ? 0 : E_FAIL;
}

void InitSaverDevice(CRenderer& renderer) {
    RecordCall("InitSaverDevice");
    if (Fakes.DeviceCreates) renderer.Device = FakeDevice();
}

int32_t RunFrameLoop(AboutRequests about) {
    Fakes.FrameLoopAbout = about;
    RecordCall("RunFrameLoop");
    return Fakes.FrameLoopResult;
}

// The window procedure's modal-loop timer runs the idle step.
bool IdleStep(AboutRequests) {
    RecordCall("IdleStep");
    return true;
}

void ShowSaverPreview(HINSTANCE, HWND parent) { RecordCall("ShowSaverPreview", parent); }
