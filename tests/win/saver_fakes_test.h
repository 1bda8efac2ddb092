#pragma once
// Stand-ins for the parts that the saver's entry and full-screen run drive
// (device, capture, settings, geometry, frame loop, preview, About box). Each
// records its name, the cursor's display level at that moment and its argument,
// then runs the hook a test gave it.

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct SaverCall {
    std::string Name;
    int CursorLevel = 0;   // ShowCursor's display count when the call was made
    HWND Window = nullptr; // the preview's parent or the About box's owner
};

struct SaverFakes {
    std::vector<SaverCall> Calls;
    std::map<std::string, std::function<void()>> Hooks;
    bool DeviceCreates = true;
    int FrameLoopResult = 0;
    bool FrameLoopAboutAllowed = true;
};

extern SaverFakes Fakes;

std::vector<std::string> CallNames();

// A fresh program state: App's settings, flags and handles as at load time, the
// pointer record, the fakes, and an empty message queue.
void ResetSaverState();

// ShowCursor's current display count, left as it was.
int CursorLevel();
