#pragma once
// The parts of the program's state that the platform defines by value. Windows
// code only; the portable core never sees this header.

#include "state/AppState.h"

#include <windows.h>
#include <d3d9.h>

struct PlatformRecords {
    // Main thread: the device's present parameters, filled at device creation
    // and updated by every reset.
    D3DPRESENT_PARAMETERS PresentParams{};
};

extern PlatformRecords Platform;
