#include "tests/win/fake_parts_test.h"

#include "about/AboutBox.h"
#include "capture/Capture.h"
#include "capture/sources/SourceList.h"
#include "render/renderer/Device.h"
#include "render/renderer/Renderer.h"
#include "render/renderer/RowScene.h"
#include "settings/Settings.h"
#include "shell/ProcessEnd.h"
#include "shell/commands/KeepCommands.h"
#include "state/AppState.h"

#include <algorithm>

FakeParts Fakes;

void RecordCall(const std::string& name, HWND window) {
    // Logged before the hook runs, so a hook finds its own call already counted and calls it makes
    // itself come later in the order.
    Fakes.Calls.push_back(FakeCall{name, CursorLevel(), window});
    const auto hook = Fakes.Hooks.find(name);
    // The function runs in place inside the map, so a hook must not erase or replace its own
    // entry.
    if (hook != Fakes.Hooks.end() && hook->second) hook->second();
}

std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const FakeCall& call : Fakes.Calls) names.push_back(call.Name);
    return names;
}

int CallCount(const std::string& name) {
    return static_cast<int>(std::count_if(Fakes.Calls.begin(), Fakes.Calls.end(),
                                          [&name](const FakeCall& call) { return call.Name == name; }));
}

// Null also results when the latest call was recorded without a window, even if an earlier one had
// one.
HWND WindowOfLastCall(const std::string& name) {
    const auto last = std::find_if(Fakes.Calls.rbegin(), Fakes.Calls.rend(),
                                   [&name](const FakeCall& call) { return call.Name == name; });
    return last == Fakes.Calls.rend() ? nullptr : last->Window;
}

Owned<IDirect3DDevice9> FakeDevice() {
    // Only the address matters: it is non-null, shared by every fake device, and must never be
    // used as a real interface, hence the empty release.
    static char standIn;
    return Owned<IDirect3DDevice9>(reinterpret_cast<IDirect3DDevice9*>(&standIn),
                                   BoundRelease<IDirect3DDevice9>{[](IDirect3DDevice9*) {}});
}

int CursorLevel() {
    // ShowCursor returns the count after the change: from 0 it gives -1, plus 1 is 0, and the
    // second call restores it.
    const int level = ShowCursor(FALSE) + 1;
    ShowCursor(TRUE);
    return level;
}

// The shutdown stand-in leaves no device, as the real one does.
void ShutdownDevice(CRenderer& renderer) {
    // Reset first, so the hook already sees a renderer without a device.
    renderer.Device.reset();
    RecordCall("ShutdownDevice");
}

// The two coordinates stay unwritten even when the answer is true.
bool PointerInClient(HWND__*, int32_t&, int32_t&) { return Fakes.PointerInClient; }
std::unique_ptr<IFrameSink> FrameLogFromEnvironment() { return nullptr; }
// Logged as BuildGeometry, the name hooks and counts must use.
void CRowScene::Build() { RecordCall("BuildGeometry", Renderer.Window); }
void CRowScene::PassOverRows() {}
void CRowScene::RedrawRows() { RecordCall("RedrawRows"); }
void CRowScene::ClearHistory() { RecordCall("ClearHistory"); }
bool CRowScene::RefreshLiveRow() { return Fakes.LiveRowMoves; }
bool CRowScene::TraceOutdated() { return false; }
uint32_t CRowScene::TraceWaitMilliseconds() { return 0xFFFFFFFFu; }
bool CMeterView::Show(const MeterReading&) { return Fakes.BarMoves; }
// No service behind it: the calls below stand in for all it does.
CProgramCapture::CProgramCapture() = default;
CProgramCapture::~CProgramCapture() = default;
void OpenCapture() { RecordCall("OpenCapture"); }
bool CloseCapture() {
    RecordCall("CloseCapture");
    // Read after the hook, which can therefore still change the answer.
    return Fakes.CaptureStops;
}
void ChangeCaptureSource() { RecordCall("ChangeCaptureSource"); }
bool TakeFoundCaptureSource() { return false; }
std::vector<SourceChoice> ListedCaptureSources() {
    RecordCall("ListedCaptureSources");
    return ListedChoices(Fakes.Listed);
}
// Recorded instead of ending the test's process; the run then returns as usual.
void EndProcessLeavingCapture(int32_t exitCode) {
    Fakes.ProcessEndCode = exitCode;
    RecordCall("EndProcessLeavingCapture");
}

void CopyPicture() { RecordCall("CopyPicture"); }
void SavePictureAndSpectrum() { RecordCall("SavePictureAndSpectrum"); }
void LoadSettings() { RecordCall("LoadSettings"); }
void SaveSettings() { RecordCall("SaveSettings"); }

INT_PTR CAboutBox::DoModal(HWND owner) {
    RecordCall("AboutBox", owner);
    return 1;
}

BOOL CAboutBox::ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) {
    return FALSE;
}
