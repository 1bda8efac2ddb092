#pragma once
// The pointer over the analyser's client area, for the readout next to it.
// Main thread; Windows code only.

#include <windows.h>

// WM_MOUSEMOVE: records the position (App.PointerX, App.PointerY), asks the
// system to report the pointer's leaving once, and, while the readout can show,
// notes the move for the next frame (state/PointerFramePacing.h): moves fold
// into the frames the display draws anyway.
void HandlePointerMove(HWND window, LPARAM lParam);
// WM_MOUSELEAVE: the readout goes with the next frame, paced as a move is.
void HandlePointerLeave();
