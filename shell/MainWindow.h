#pragma once
// The main window's class and window, shared by the analyser and the saver's
// full-screen run, which differ in procedure and size only.

#include <windows.h>

// "TOLMIRA_CLASS" with the given procedure; false when registration fails.
bool RegisterMainClass(HINSTANCE instance, WNDPROC procedure);
void UnregisterMainClass(HINSTANCE instance);
// "Varnelscope", WS_OVERLAPPEDWINDOW at (0, 0) with the given outer size.
HWND CreateMainWindow(HINSTANCE instance, int width, int height);

// The WM_SIZE rule of both programs' procedures: a usable new size while a
// device exists asks the next idle step for a device reset.
void HandleSizeMessage(WPARAM wParam, LPARAM lParam);
// The WM_PAINT rule of both: the window is marked painted and the next idle step
// draws the picture again (frames are drawn only when something changed).
void HandlePaintMessage(HWND window);

inline constexpr char MainClassName[] = "TOLMIRA_CLASS";
inline constexpr char MainWindowTitle[] = "Varnelscope";
