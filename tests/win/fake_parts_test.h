#pragma once
// The record that the shell tests' stand-ins keep. A stand-in replaces a part that
// the code under test drives (device, geometry, frame, analysis, capture,
// settings, frame loop, preview, About box); each records its name, the cursor's
// display level at that moment and the window it was given, then runs the hook a
// test set for it, so that a test can see the calling order and act at an exact
// point (post a message, raise a flag, check the state).
//
// The stand-ins both shell tests need are defined in fake_parts_test.cpp; those
// that only the analyser's or only the saver's test replaces, in
// analyser_fakes_test.cpp and saver_fakes_test.cpp.

#include "capture/core/ListedSource.h"
#include "shell/loop/FrameLoop.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct FakeCall {
    std::string Name;
    int CursorLevel = 0;   // ShowCursor's display count when the call was made
    HWND Window = nullptr; // the preview's parent, the About box's owner, or the built scene's window
};

struct FakeParts {
    std::vector<FakeCall> Calls;
    std::map<std::string, std::function<void()>> Hooks;
    // Set false by a test in which creating the device fails.
    bool DeviceCreates = true;
    // What the device watch of the analyser's test answers, and how often it was
    // asked (once per idle step). It runs the hook "DeviceReadyToDraw" but is not
    // recorded as a call.
    bool DeviceReady = true;
    int DeviceChecks = 0;
    // Whether the analyser's frame stand-in reports its frame presented, and,
    // for each frame it drew as a live frame, whether the live row's rectangle
    // was asked for.
    bool FramePresents = true;
    std::vector<bool> LiveFramesWithRow;
    // What the scene's and the meter's stand-ins answer: whether a live row
    // taken, or a meter reading shown, changes the picture.
    bool LiveRowMoves = false;
    bool BarMoves = false;
    // What the analyser's failed device creation returns, and what its failure
    // notice was given.
    long DeviceResult = static_cast<long>(0x8876086Au);
    long DeviceFailureResult = 0;
    // Set false by a test in which the capture stop gives up on a driver call.
    bool CaptureStops = true;
    // The exit code the process end was given (recorded as "EndProcessLeavingCapture").
    int32_t ProcessEndCode = -1;
    // What the source listing's stand-in answers (the default input alone
    // unless a test lists more).
    std::vector<ListedSource> Listed = {ListedSource{}};
    // Whether the pointer's place lies in the window's client, as the
    // readout's stand-in answers for a real window.
    bool PointerInClient = true;
    // How long the status line's stand-in lets the frame loop sleep.
    uint32_t StatusLineWait = 0xFFFFFFFFu;
    // What the frame loop's stand-in returns, and the argument it was given.
    int FrameLoopResult = 0;
    AboutRequests FrameLoopAbout = AboutRequests::Open;
};

extern FakeParts Fakes;

// Records a call of name (made with window, where it takes one) and runs its hook.
void RecordCall(const std::string& name, HWND window = nullptr);

// The names of the calls recorded, in order.
std::vector<std::string> CallNames();

// Number of times name was called.
int CallCount(const std::string& name);

// The window given to the last call of name; null when there was none.
HWND WindowOfLastCall(const std::string& name);

// A device that the code under test only ever compares with null; its owner
// gives nothing back.
#include "state/handles/Owned.h"
struct IDirect3DDevice9;
Owned<IDirect3DDevice9> FakeDevice();

// ShowCursor's current display count, left as it was.
int CursorLevel();
