#pragma once
// The pointer over the analyser's client area, for the readout next to it.
// Main thread; Windows code only.

#include <windows.h>

// WM_MOUSEMOVE: notes the pointer inside, asks the system to report its
// leaving once, and, while the readout can show, notes the move for the next
// frame (state/values/PointerFramePacing.h): moves fold into the frames the
// display draws anyway, which place the readout where the pointer is by then
// and check it is in the client (render/PointerReadout.h PointerInClient).
// Nothing here asks the system anything once the leave is tracked.
void HandlePointerMove(HWND window);
// WM_SIZE and WM_MOVE: a window that shrank or moved away from a pointer
// that stayed where it was lets the readout go, as a leave does.
void HandlePointerAfterSizeOrMove(HWND window);
// WM_MOUSELEAVE: the readout goes with the next frame, paced as a move is.
void HandlePointerLeave();
