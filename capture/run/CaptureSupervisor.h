#pragma once
// The capture thread's loop: it keeps a source open while it delivers, takes
// what it brings, gives it up when it stalls or fails, and opens one again on
// the back-off of CaptureSupervision. It sleeps on its events throughout: the
// stop, a new choice of source, a change among the system's devices (which
// it lists again, to publish), and the open source's wake handle. The
// decisions are the same for every kind of source (capture/base/CaptureSource.h).
// A new choice closes the source open and opens the chosen one at once. Which
// source a choice means is found at every open (capture/sources/ChosenSource.h).
// Windows code only.

#include "capture/run/CaptureRun.h"

// Runs until the stop comes or the run is abandoned. Capture thread; the
// source it opens is closed before it returns, unless abandoned or the device
// refuses, in which case what the driver may use is kept to the process's end.
void SuperviseCapture(CCaptureRun& run);
