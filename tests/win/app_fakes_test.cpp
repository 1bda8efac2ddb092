/*
 * Defines the device, drawing, capture, settings and About box functions that the shell calls, so
 * the shell runs with no hardware behind it. Each goes through Record, and those that change App
 * do so first, so a hook sees the state the call leaves behind.
 */
#include "tests/win/app_fakes_test.h"

#include "about/AboutBox.h"
#include "analysis/BlockAnalysis.h"
#include "capture/Capture.h"
#include "render/Device.h"
#include "render/Frame.h"
#include "render/Geometry.h"
#include "render/RowHistory.h"
#include "settings/Settings.h"
#include "state/AppState.h"
#include "tests/win/shell_state_test.h"

#include <algorithm>

FakeParts Fakes;

namespace {

// Only the address of this byte is used. No device object lies behind it, so calling through the
// pointer would be undefined.
char DeviceStandIn;

void Record(const std::string& name) {
    // The name is stored before the hook runs, so CallCount inside a hook includes the current
    // call and is 1 during the first.
    Fakes.Calls.push_back(name);
    auto hook = Fakes.Hooks.find(name);
    // Calling an empty std::function throws, so an entry without a target is passed over.
    if (hook != Fakes.Hooks.end() && hook->second) hook->second();
}

}  // namespace

IDirect3DDevice9* FakeDevice() {
    return reinterpret_cast<IDirect3DDevice9*>(&DeviceStandIn);
}

int CallCount(const std::string& name) {
    return static_cast<int>(std::count(Fakes.Calls.begin(), Fakes.Calls.end(), name));
}

void ResetShellState() {
    Fakes = FakeParts{};
    ResetShellFields();
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// The device stand-ins behave as the real ones do towards the shell: creation
// and reset raise GeometryDirty, shutdown leaves no device.
long InitDevice() {
    if (Fakes.DeviceCreates) {
        App.Device = FakeDevice();
        App.GeometryDirty = 1;
    }
    Record("InitDevice");
    // The result follows App.Device after the hook has run, so a hook can also make creation fail
    // by clearing the pointer.
    return App.Device ? 0 : -1;
}

void ResetDevice() {
    App.GeometryDirty = 1;
    Record("ResetDevice");
}

void ShutdownDevice() {
    App.Device = nullptr;
    Record("ShutdownDevice");
}

void RenderFrame() { Record("RenderFrame"); }
void BuildGeometry() { Record("BuildGeometry"); }
void ClearAnalysis() { Record("ClearAnalysis"); }
void ClearHistory() { Record("ClearHistory"); }
void OpenCapture() { Record("OpenCapture"); }
void CloseCapture() { Record("CloseCapture"); }
void LoadSettings() { Record("LoadSettings"); }
void SaveSettings() { Record("SaveSettings"); }
void RestoreWindowPlacement(HWND__*) { Record("RestoreWindowPlacement"); }
void SaveWindowPlacement(HWND__*) { Record("SaveWindowPlacement"); }

INT_PTR CAboutBox::DoModal(HWND owner) {
    Fakes.LastAboutOwner = owner;
    Record("DoModal");
    return 1;
}

BOOL CAboutBox::ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) {
    return FALSE;
}
