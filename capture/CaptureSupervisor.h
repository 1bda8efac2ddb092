#pragma once
// The capture thread's loop: it keeps a source open while it delivers, takes
// what it brings, gives it up when it stalls or fails, and opens one again on
// the back-off of CaptureSupervision. It sleeps on its events throughout: the
// stop, a new choice of source, and the open source's wake handle. The
// decisions are the same for every kind of source (capture/CaptureSource.h).
// A new choice closes the source open and opens the chosen one at once. Which
// source a choice means is found at every open (capture/ChosenSource.h).
// Windows code only.

#include "capture/Capture.h"
#include "state/SourceChoice.h"
#include "state/UniqueHandle.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// An event or thread handle, closed by its owner.
using KernelHandle = UniqueHandle<HANDLE, &CloseHandle>;

// What one run of the capture thread shares with the main thread. Made by the
// main thread before the thread starts.
struct CaptureSignals {
    // Manual reset. Set once by the main thread, after it has raised
    // App.CaptureClosing, to stop the run.
    KernelHandle StopEvent;
    // Raised by the main thread (release) when it stops waiting for a driver
    // call that does not return; the capture thread and its source read it
    // (acquire) after every driver call and touch nothing more once it is up.
    std::atomic<int32_t> Abandoned{0};
    // The source to capture from. The main thread writes Choice under
    // ChoiceLock: once before the thread starts, and at every change, after
    // which it sets ChoiceChanged (auto reset). The capture thread copies it
    // under ChoiceLock at its start and each time that event wakes it.
    std::mutex ChoiceLock;
    SourceChoice Choice;
    KernelHandle ChoiceChanged;
    // The sources as the capture thread listed them last, in the input key's
    // cycle order: written by the capture thread under ChoiceLock after each
    // listing (at every open), which it makes outside the lock, so that the
    // main thread, which copies it under ChoiceLock, never waits for a driver.
    // Empty until the first listing.
    std::vector<SourceChoice> Listed;
    // Written by the capture thread under ChoiceLock when it finds the choice
    // Asked under another identifier or name (Found, as listed now), after
    // which it wakes the frame loop; the main thread takes it under ChoiceLock
    // and clears it (Asked back to the default input).
    SourceChoice Asked;
    SourceChoice Found;
};

// Main thread: source takes Found when it is still the choice Asked; true
// when it changed.
bool TakeFoundSource(CaptureSignals& signals, SourceChoice& source);

// Runs until the stop comes or the run is abandoned. Capture thread; the
// source it opens is closed before it returns, unless abandoned or the device
// refuses, in which case what the driver may use is kept to the process's end.
void SuperviseCapture(CaptureSignals& signals);

// The counters behind ReadCaptureProgress: zeroed by the main thread before a
// run starts, written by the capture thread with relaxed stores, read by any
// thread as a snapshot.
void ResetSupervisionProgress();
CaptureProgress ReadSupervisionProgress();
