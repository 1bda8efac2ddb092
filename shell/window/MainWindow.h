#pragma once
// The main window's class, window and procedure, shared by the analyser and the
// saver's full-screen run, which differ in size and in the role given to the
// procedure only.

#include "shell/commands/Commands.h"

#include <windows.h>

// "TOLMIRA_CLASS" with the given procedure; false when registration fails.
bool RegisterMainClass(HINSTANCE instance, WNDPROC procedure);
void UnregisterMainClass(HINSTANCE instance);
// "Varnelscope", WS_OVERLAPPEDWINDOW at (0, 0) with the given outer size.
HWND CreateMainWindow(HINSTANCE instance, int width, int height);

// What the analyser's window and the saver's full-screen run do differently.
struct MainWindowRole {
    // The command keys the window serves.
    CommandKeys Keys;
    // A pointer over the client area feeds the readout (shell/window/PointerTracking.h).
    bool ReadsPointer;
    // A change of the monitor's DPI moves the window to the system's suggested
    // rectangle and makes the text again (shell/window/WindowDpi.h).
    bool FollowsDpi;
    // Set for a run that input ends: a key that is no display command, a left or
    // right click, and a pointer move this answers true for (given the window
    // and the move's lParam) end it. Null: input never ends the run.
    bool (*PointerMoveEndsRun)(HWND window, LPARAM position);
};

// Both programs' window procedure, in the given role. Close and destroy only
// post the quit message: the frame loop leaves at it, and the window stays
// alive until the process ends, so shutdown can still store its placement. A
// system modal loop (a menu, a move or size) keeps the display going through
// shell/loop/ModalLoops.h.
LRESULT HandleMainWindowMessage(const MainWindowRole& role, HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam);

// The WM_SIZE rule: a usable new size while the window's renderer has a device
// asks the next idle step for a device reset.
void HandleSizeMessage(HWND window, WPARAM wParam, LPARAM lParam);
// The WM_PAINT rule: the window is marked painted and the next idle step draws
// the picture again (frames are drawn only when something changed).
void HandlePaintMessage(HWND window);

inline constexpr char MainClassName[] = "TOLMIRA_CLASS";
inline constexpr char MainWindowTitle[] = "Varnelscope";
