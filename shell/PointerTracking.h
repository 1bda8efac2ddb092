#pragma once
// The pointer over the analyser's client area, for the readout next to it.
// Main thread; Windows code only.

#include <windows.h>

// WM_MOUSEMOVE: records the position (App.PointerX, App.PointerY), asks the
// system to report the pointer's leaving once, and, while the readout can show,
// asks for one frame: moves that come together cost one frame between them.
void HandlePointerMove(HWND window, LPARAM lParam);
// WM_MOUSELEAVE: the readout goes with the next frame.
void HandlePointerLeave();
