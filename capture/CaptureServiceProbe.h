#pragma once
// What tests and measurements read of a capture service from outside; no
// product code includes this. The free functions read the program's capture
// (App.Capture, capture/Capture.h) and answer as for no run while it is null.
// Windows code only.

#include "capture/run/CaptureProgress.h"
#include "capture/CaptureService.h"

#include <cstdint>

class CCaptureServiceProbe {
public:
    // What the running run has done, or the latest one that ended; zero before
    // the first run. Main thread.
    static CaptureProgress Progress(const CCaptureService& service);
    // The processor time the running thread has used so far (kernel and
    // user), in milliseconds; 0 when none runs. Main thread.
    static uint64_t ThreadCpuMs(const CCaptureService& service);
    // True from the moment a stop has raised the run's CaptureClosing until
    // the next start: from then on no buffer is analysed or queued again. Any
    // thread.
    static bool StopBegun(const CCaptureService& service);
};

CaptureProgress ReadCaptureProgress();
uint64_t CaptureThreadCpuMs();
bool CaptureStopBegun();
