#pragma once
// Wave-in capture from the default input, 48 kHz mono 16-bit, two buffers of
// 8192 samples, each returned buffer handed to AnalyseBlock. The capture thread
// opens the device and keeps one open: a device that stops delivering or fails
// is closed and the default input opened again, for as long as capture runs.

#include <cstdint>

// Main thread. OpenCapture starts the capture thread and returns at once; the
// device is opened there. CloseCapture stops the thread and waits for it, but
// never longer than CaptureStopLimitMs for a driver call that does not return;
// false when it gave up on such a call: the thread is left inside it until the
// process ends.
void OpenCapture();
bool CloseCapture();

// What the capture thread has done since OpenCapture. Any thread may ask.
struct CaptureProgress {
    int32_t Opens = 0;        // devices opened
    int32_t FailedOpens = 0;  // opens tried that failed
    int32_t GiveUps = 0;      // devices given up because they stalled or failed
    bool DeviceOpen = false;  // a device is open and has not been given up
    // Sources whose device still refused to close when the run ended: what the
    // driver may use is kept to the process's end.
    int32_t SourcesKept = 0;
};
CaptureProgress ReadCaptureProgress();
