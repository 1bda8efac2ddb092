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
    // The two capture buffers, handed between the capture thread and the
    // driver of the device it has open. The capture thread gives both headers
    // new buffers, prepares and adds them at each open. From waveInAddBuffer on
    // the driver owns a header until it marks it done (and sets the recorded
    // length) and signals; the capture thread, which reads the done bit afresh
    // each time it is woken, then unprepares, analyses, prepares and adds it
    // again, unless CaptureClosing is set. At each close the capture thread
    // resets, unprepares and closes, and frees the buffers only once the close
    // succeeded: a device that refused to close may still write into them.
    // Other threads read them only once CloseCapture has returned; when it had
    // to leave a driver call behind, the driver keeps them, buffers and all, to
    // the process's end.
    WAVEHDR CaptureHeaders[2]{};
};

extern PlatformRecords Platform;
