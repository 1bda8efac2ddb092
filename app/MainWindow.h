#pragma once
// The main window's class and window, shared by the analyser and the saver's
// full-screen run, which differ in procedure and size only.

#include <windows.h>

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// "TOLMIRA_CLASS" with the given procedure; false when registration fails.
bool RegisterMainClass(HINSTANCE instance, WNDPROC procedure);
void UnregisterMainClass(HINSTANCE instance);
// "Varnelscope", WS_OVERLAPPEDWINDOW at (0, 0) with the given outer size.
HWND CreateMainWindow(HINSTANCE instance, int width, int height);

// The WM_SIZE rule of both programs' procedures: a usable new size while a
// device exists asks the next idle step for a device reset.
void HandleSizeMessage(WPARAM wParam, LPARAM lParam);

// Outer size of the analyser's window: the 800 x 600 area adjusted for a caption
// and thin border only, so the first client area comes out a little smaller.
SIZE AnalyserWindowSize();

inline constexpr char MainClassName[] = "TOLMIRA_CLASS";
inline constexpr char MainWindowTitle[] = "Varnelscope";
