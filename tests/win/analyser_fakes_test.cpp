/*
 * Substitutes for the shell's device, drawing and window placement functions take answers such as
 * DeviceReady from Fakes and record calls there, so a test sets Fakes, runs the shell and
 * compares.
 */
#include "tests/win/analyser_fakes_test.h"

#include "analyser/DeviceFailureNotice.h"
#include "analysis/BlockAnalysis.h"
#include "render/renderer/Device.h"
#include "render/Frame.h"
#include "render/renderer/Renderer.h"
#include "render/StatusLine.h"
#include "settings/WindowPlacement.h"
#include "state/AppState.h"
#include "state/FrameLoopWake.h"
#include "tests/support/AnalysisOutputFields.h"
#include "tests/win/app_state_test.h"

void ResetShellState() {
    // This drops the hooks too; tests install lambdas that capture their locals by reference.
    Fakes = FakeParts{};
    ResetAppState();
    ResetEvent(FrameLoopWakeEvent());
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// The device stand-ins behave as the real ones do towards the shell: creation
// and reset raise GeometryDirty and FrameNeeded.
long InitDevice(CRenderer& renderer) {
    if (Fakes.DeviceCreates) {
        renderer.Device = FakeDevice();
        App.Analysis.RaiseGeometryDirty();
        App.FrameNeeded = 1;
    }
    RecordCall("InitDevice");
    // DeviceResult comes back only while the renderer has no device; one set earlier still gives
    // 0.
    return renderer.Device ? 0 : Fakes.DeviceResult;
}

void ResetDevice(CRenderer&) {
    // The flags go up before the call is recorded, so a "ResetDevice" hook can lower GeometryDirty
    // again to mimic a failed reset.
    App.Analysis.RaiseGeometryDirty();
    App.FrameNeeded = 1;
    RecordCall("ResetDevice");
}

bool DeviceReadyToDraw(CRenderer&) {
    // Counted before the hook runs: in the first step a hook reads 1.
    ++Fakes.DeviceChecks;
    auto hook = Fakes.Hooks.find("DeviceReadyToDraw");
    if (hook != Fakes.Hooks.end() && hook->second) hook->second();
    return Fakes.DeviceReady;
}

bool RenderFrame(CRenderer&) {
    RecordCall("RenderFrame");
    // Read after the hook, so a hook setting FramePresents on the third frame makes that same
    // frame succeed.
    return Fakes.FramePresents;
}
bool RenderLiveFrame(CRenderer& renderer, bool withRow) {
    Fakes.LiveFramesWithRow.push_back(withRow);
    return RenderFrame(renderer);
}
bool StatusLineOutdated(int64_t) { return false; }
uint32_t StatusLineWaitMilliseconds(int64_t) { return Fakes.StatusLineWait; }
void ClearAnalysis() { RecordCall("ClearAnalysis"); }
void RestoreWindowPlacement(HWND__*) { RecordCall("RestoreWindowPlacement"); }
void SaveWindowPlacement(HWND__*) { RecordCall("SaveWindowPlacement"); }

void ReportDeviceFailure(long result) {
    Fakes.DeviceFailureResult = result;
    RecordCall("ReportDeviceFailure");
}
