#pragma once
// Stand-ins for the parts that the shell drives (device, geometry, frame,
// analysis, capture, settings, About dialog). Each records its name in order and
// then runs the hook a test gave it, so a test can see the calling order and
// act at an exact point (post a message, raise a flag, check the state).

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct FakeParts {
    std::vector<std::string> Calls;
    std::map<std::string, std::function<void()>> Hooks;
    HWND LastAboutOwner = nullptr;
    // Left as it is by a hook that wants InitDevice to fail.
    bool DeviceCreates = true;
};

extern FakeParts Fakes;

// A device pointer that the shell only ever compares with null.
struct IDirect3DDevice9;
IDirect3DDevice9* FakeDevice();

// Back to the state of a freshly loaded program, with no calls recorded; also
// empties the thread's message queue, a stale WM_QUIT included.
void ResetShellState();

// Number of times name appears in Fakes.Calls.
int CallCount(const std::string& name);
