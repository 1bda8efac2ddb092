#pragma once
// One program's run on its main window, shared by the analyser and the saver's
// full-screen run: the window class and window, the device, the settings and
// capture, the frame loop, and the shutdown in the reverse order. What a program
// does differently is in its overrides, each called at one fixed point of the
// run. Main thread.

#include "shell/loop/FrameLoop.h"
#include "state/values/IntRect.h"

#include <windows.h>

#include <cstdint>

class CRenderer;

class CProgramRun {
public:
    // From the window class to the exit code: the quit message's wParam,
    // StartFailedExitCode when the class or the window cannot be made, or
    // EndWithoutDevice's code.
    int32_t Run(HINSTANCE instance, int showCommand);

protected:
    CProgramRun(WNDPROC windowProc, AboutRequests about) : WindowProc(windowProc), About(about) {}
    ~CProgramRun() = default;

    // The main window's outer size, at (0, 0).
    virtual SIZE WindowSize() const = 0;
    // Before the window is first shown.
    virtual void PlaceWindow(HWND) {}
    // The area the device covers (its renderer's Display.ClientRect), read once
    // the window is shown.
    virtual IntRect DeviceArea(HWND window) const = 0;
    // Makes the main window's device; false when there is none.
    virtual bool OpenDevice(CRenderer& renderer) = 0;
    // A start without a device: what the program does before its class goes,
    // and the run's exit code. Nothing was loaded yet, so nothing is saved.
    virtual int32_t EndWithoutDevice() = 0;
    // Once the device exists, before the settings are loaded.
    virtual void DeviceOpened(HINSTANCE) {}
    // Once capture is open, before the first rows are built; and once the frame
    // loop has ended, before anything stops.
    virtual void LoopStarting() {}
    virtual void LoopEnded() {}
    // With the capture stopped and the device gone, while the window still exists.
    virtual void Stopped(HWND) {}

private:
    // False when the capture thread had to be left inside a driver call.
    bool Shutdown(HINSTANCE instance);

    WNDPROC WindowProc;
    AboutRequests About;
};
