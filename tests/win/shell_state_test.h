#pragma once
// The state both shell fixtures start every test from: the settings at their
// first-run values, every flag down, and no window, device or client area.

#include "state/AppState.h"

inline void ResetShellFields() {
    App.WorkMode = 1;
    App.RequestedMode = 1;
    App.LargeSpectrum = 1;
    App.ColorMode = 0;
    App.TextLevel = 0;
    App.ModeChangePending = 0;
    App.ResizePending = 0;
    App.AboutRequested = 0;
    for (auto* flag : {&App.GeometryDirty, &App.GeometryBusy, &App.CaptureClosing}) *flag = 0;
    App.FrameNeeded = 0;
    App.MainWindow = nullptr;
    App.Device = nullptr;
    App.ClientRect = IntRect{};
}
