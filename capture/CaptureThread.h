#pragma once
// The program's own capture thread, on which SuperviseCapture runs. The
// functions below are for the main thread. Windows code only.

#include "capture/Capture.h"
#include "state/SourceChoice.h"

#include <cstdint>
#include <vector>

// Starts the thread, capturing from choice. False when it already runs, could not be made, or an
// earlier run had to be abandoned (its thread may still return from its driver
// call, and must find capture closing, as it left it).
bool StartCaptureThread(const SourceChoice& choice);

bool CaptureThreadRunning();

// The processor time the running thread has used so far (kernel and user), in
// milliseconds; 0 when none runs. For measurements.
uint64_t CaptureThreadCpuMs();

// Hands the running thread a new choice of source, which it opens at once in
// place of the one it has. Nothing when no thread runs.
void ChangeCaptureThreadSource(const SourceChoice& choice);

// The sources as the running thread listed them at its latest open; empty
// when none runs or it has not listed yet. Never waits for a driver.
std::vector<SourceChoice> CaptureThreadListedSources();

// Raises the run's CaptureClosing, wakes the thread and waits for it to close
// its source and end, for as long as it runs the program's own code
// and no longer than CaptureStopLimitMs once it is inside one driver call.
// False when it had to be left inside such a call: its source then keeps the
// device and everything the driver may use until the process ends, and
// touches nothing once that call returns. Either way no thread runs as far as the caller is
// concerned.
bool StopCaptureThread();

// True from the moment a stop has raised the run's CaptureClosing until the
// next start: from then on no buffer is analysed or queued again. Any thread;
// for those that watch a stop from outside (tests, measurements).
bool CaptureStopBegun();

// Gives source the identifier and name under which the running thread found
// it, when it found it so and source is still what it was asked to open.
// True when source changed.
bool TakeCaptureThreadFoundSource(SourceChoice& source);

// What the running thread has done, or the latest one that ended; zero before
// the first run.
CaptureProgress CaptureRunProgress();
