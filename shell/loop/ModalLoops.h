#pragma once
// The display under the system's own modal loops: the About box's, a menu's
// (the system menu, Alt+Space) and a move or size of the window, by mouse or
// keyboard. Each runs its own message loop on the window's thread, where the
// frame loop cannot run. WM_ENTERIDLE does not serve: a dialog's loop sends it
// once the queue is empty and then waits in GetMessage, which a window
// manager's focus protocol wakes with events that never become messages, so
// the handler returns and the dialog's loop sleeps with blocks arriving; a menu
// sends it only once. Every one of these loops dispatches timer messages, so a
// timer on the main window runs the idle step while any of them is open.

#include <windows.h>

inline constexpr UINT_PTR ModalLoopTimerId = 1;
// About a frame of a 60 Hz screen: blocks, uncovered parts and a resize show
// about as soon as in the frame loop, at a cost too small to measure.
inline constexpr UINT ModalLoopTickMilliseconds = 16;

// A modal loop starts or ends; they may nest (a menu over the About box). The
// first one starts the timer on App.MainWindow, the last one stops it.
void EnterModalLoop();
void LeaveModalLoop();
// WM_TIMER with ModalLoopTimerId: one idle step without the About step.
void ModalLoopTick();
