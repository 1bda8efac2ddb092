#pragma once
// The analyser's own window: its procedure and its first size. The class and
// the window itself are the shell's (shell/window/MainWindow.h).

#include <windows.h>

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Outer size of the analyser's window: the 800 x 600 area adjusted for a caption
// and thin border only, so the first client area comes out a little smaller.
SIZE AnalyserWindowSize();
