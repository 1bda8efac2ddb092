#pragma once
// What a capture run's thread has done, as its run counts it
// (capture/run/CaptureRun.h). Read by tests and measurements only
// (capture/CaptureServiceProbe.h).

#include <cstdint>

struct CaptureProgress {
    int32_t Opens = 0;        // devices opened
    int32_t FailedOpens = 0;  // opens tried that failed
    int32_t GiveUps = 0;      // devices given up because they stalled or failed
    bool DeviceOpen = false;  // a device is open and has not been given up
    // Sources whose device still refused to close when the run ended: what the
    // driver may use is kept to the process's end.
    int32_t SourcesKept = 0;
};
