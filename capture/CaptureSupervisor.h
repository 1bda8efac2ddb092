#pragma once
// The capture thread's loop: it keeps the wave-in device open while it
// delivers, takes each returned buffer through CaptureCallback, gives the
// device up when it stalls or a wave-in call fails, and opens one again on the
// back-off of CaptureSupervision. It sleeps on its events throughout: the stop,
// and the device's notifications. Windows code only.

#include "capture/Capture.h"
#include "state/UniqueHandle.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

// An event or thread handle, closed by its owner.
using KernelHandle = UniqueHandle<HANDLE, &CloseHandle>;

// What one run of the capture thread shares with the main thread and with the
// device's notifications. Made by the main thread before the thread starts.
struct CaptureSignals {
    // Manual reset. Set once by the main thread, after it has raised
    // App.CaptureClosing, to stop the run.
    KernelHandle StopEvent;
    // Auto reset. Set by every notification of the device (on the driver's
    // thread); the capture thread waits on it.
    KernelHandle WaveEvent;
    // Raised by the main thread (release) when it stops waiting for a driver
    // call that does not return; the capture thread reads it (acquire) after
    // every driver call and touches nothing more once it is up.
    std::atomic<int32_t> Abandoned{0};
    // Raised by the device's notification (release) when the device announces
    // that it closed; the capture thread reads it (acquire) after each wake and
    // lowers it before each open.
    std::atomic<int32_t> CloseAnnounced{0};
};

// Runs until the stop comes or the run is abandoned. Capture thread; the
// device it opens is closed before it returns, unless abandoned.
void SuperviseCapture(CaptureSignals& signals);

// The counters behind ReadCaptureProgress: zeroed by the main thread before a
// run starts, written by the capture thread with relaxed stores, read by any
// thread as a snapshot.
void ResetSupervisionProgress();
CaptureProgress ReadSupervisionProgress();
