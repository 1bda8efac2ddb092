#pragma once
// The event the frame loop sleeps on besides its messages: set by any thread
// that has published something the next idle step must show (a block, a change
// of the capture source's state). Auto reset; made at the first use, in a
// thread-safe way, and kept to the process's end. Windows code only.

#include <windows.h>

HANDLE FrameLoopWakeEvent();
void WakeFrameLoop();
