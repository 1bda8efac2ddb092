#pragma once
// The parts of the program's state that the platform defines by value. Windows
// code only; the portable core never sees this header.

#include "state/AppState.h"

#include <windows.h>
#include <mmsystem.h>
#include <d3d9.h>

struct PlatformRecords {
    // Main thread: the device's present parameters, filled at device creation
    // and updated by every reset.
    D3DPRESENT_PARAMETERS PresentParams{};
    // The two capture buffers, handed between three owners. The main thread
    // allocates, prepares and adds both once the capture thread runs. From
    // waveInAddBuffer on the driver owns a header until it marks it done and
    // signals the wave event; the capture thread then unprepares, analyses,
    // prepares and adds it again, unless CaptureClosing is set. The main thread
    // unprepares and frees them only after the capture thread has stopped and a
    // reset has handed everything back; a device that failed to close may still
    // write into them, so they are then never freed.
    WAVEHDR CaptureHeaders[2]{};
};

extern PlatformRecords Platform;
