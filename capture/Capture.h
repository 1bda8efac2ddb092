#pragma once
// Capture from the chosen source (App.Source): the default input, one
// recording device, or what the computer plays, handed to the run's sample
// stream (analysis/SampleStream.h) as 48 kHz mono 16-bit buffers of at most
// CaptureBufferLength samples. The capture thread opens the
// source and keeps it open: one that stops delivering or fails is closed and
// opened again, and a chosen device that is not there is waited for, for as
// long as capture runs. Whether the source delivers is App.SourceDelivering.

#include "state/handles/Owned.h"
#include "state/values/SourceChoice.h"

#include <vector>

class CCaptureService;

// The program's capture service for as long as this lives, made by the
// program's run on the main thread before it opens capture: App.Capture points
// to it meanwhile, for the calls below, which do nothing while it is null.
class CProgramCapture {
public:
    CProgramCapture();
    ~CProgramCapture();
    CProgramCapture(const CProgramCapture&) = delete;
    CProgramCapture& operator=(const CProgramCapture&) = delete;

private:
    // Held by a pointer whose release travels with it, so that the shell's
    // tests stand in for the whole of capture without the service.
    Owned<CCaptureService> Service;
};

// Main thread. OpenCapture starts the capture thread on App.Source and returns
// at once; the source is opened there. ChangeCaptureSource hands App.Source as
// it is now to that thread, which closes its source and opens the new one at
// once. CloseCapture stops the thread and waits for it, but never longer than
// CaptureStopLimitMs for a driver call that does not return; false when it gave
// up on such a call: the thread is left inside it until the process ends.
void OpenCapture();
void ChangeCaptureSource();
bool CloseCapture();
// Main thread: the sources the capture thread listed at its latest open, in the
// input key's cycle order (capture/core/SourceCycle.h); empty before its first
// listing. The capture thread lists them, where COM and the watch over driver
// calls are, so that a driver or audio server that does not answer can hold up
// that thread only, never the window's.
std::vector<SourceChoice> ListedCaptureSources();

// Main thread. A chosen device that the capture thread found under another
// name than the one chosen (its identifier matched, or its name under a new
// identifier) gives App.Source the name and identifier the system gives it
// now: the status line shows them and the settings store them. The capture
// thread wakes the frame loop when it finds one. True when App.Source changed.
bool TakeFoundCaptureSource();
