#include "tests/win/saver_fakes_test.h"

#include "about/AboutBox.h"
#include "capture/Capture.h"
#include "render/Device.h"
#include "render/Geometry.h"
#include "saver/SaverDevice.h"
#include "saver/SaverPointer.h"
#include "saver/SaverPreview.h"
#include "settings/Settings.h"
#include "shell/FrameLoop.h"
#include "state/AppState.h"
#include "tests/win/shell_state_test.h"

SaverFakes Fakes;

namespace {

// Only ever compared with null by the code under test.
struct IDirect3DDevice9* FakeDevice() {
    static char stand_in;
    return reinterpret_cast<IDirect3DDevice9*>(&stand_in);
}

void Record(const char* name, HWND window = nullptr) {
    Fakes.Calls.push_back(SaverCall{name, CursorLevel(), window});
    const auto hook = Fakes.Hooks.find(name);
    if (hook != Fakes.Hooks.end()) hook->second();
}

}  // namespace

int CursorLevel() {
    const int level = ShowCursor(FALSE) + 1;
    ShowCursor(TRUE);
    return level;
}

std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const SaverCall& call : Fakes.Calls) names.push_back(call.Name);
    return names;
}

void ResetSaverState() {
    // Dispatched first, so that whatever the queue still holds acts before the
    // state is reset, and a pending paint is done rather than found again.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Fakes = SaverFakes{};
    ResetShellFields();
    LastMouseX = -1;
    LastMouseY = -1;
}

void InitSaverDevice() {
    Record("InitSaverDevice");
    if (Fakes.DeviceCreates) App.Device = FakeDevice();
}

void ShutdownDevice() {
    Record("ShutdownDevice");
    App.Device = nullptr;
}

void OpenCapture() { Record("OpenCapture"); }
void CloseCapture() { Record("CloseCapture"); }
void LoadSettings() { Record("LoadSettings"); }
void SaveSettings() { Record("SaveSettings"); }
void BuildGeometry() { Record("BuildGeometry"); }

int32_t RunFrameLoop(bool aboutAllowed) {
    Fakes.FrameLoopAboutAllowed = aboutAllowed;
    Record("RunFrameLoop");
    return Fakes.FrameLoopResult;
}

void ShowSaverPreview(HINSTANCE, HWND parent) { Record("ShowSaverPreview", parent); }

INT_PTR CAboutBox::DoModal(HWND owner) {
    Record("AboutBox", owner);
    return 1;
}

BOOL CAboutBox::ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) {
    return FALSE;
}
