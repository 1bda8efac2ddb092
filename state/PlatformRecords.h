#pragma once
// The parts of the program's state that the platform defines by value. Windows
// code only; the portable core never sees this header.

#include "state/AppState.h"

#include <windows.h>
#include <mmsystem.h>
#include <d3d9.h>

struct PlatformRecords {
    D3DPRESENT_PARAMETERS PresentParams{};
    WAVEHDR CaptureHeaders[2]{};
};

extern PlatformRecords Platform;
