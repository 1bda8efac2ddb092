#pragma once
// The monitors besides the primary one during the full-screen run: each gets a
// topmost, borderless window of its own for the whole run, with a renderer of
// its own (render/Renderer.h) that draws the live display there at that
// monitor's size and DPI, from the same analysis output as the primary's. A
// monitor whose device cannot be made keeps its window black, so that nothing
// of the desktop shows there. Input on them ends the run as on the main window.
// Main thread.

#include <windows.h>

#include <vector>

inline constexpr char MonitorClassName[] = "SAVER_MONITOR";

// The whole area of every monitor that is not the primary one, in screen
// coordinates, from GetMonitorInfo (a second adapter's display mode may read
// 0 x 0). Empty on a system with one monitor.
std::vector<RECT> OtherMonitorAreas();

// Registers the class and covers every monitor but the primary with a window
// and its renderer, added to App.Renderers after the main window's; on a system
// with one monitor nothing is made. The windows go away with the process, as
// the main window does, and together with it: under Wine with no window
// manager, destroying a full-screen window waits 2 s for one to withdraw it,
// which held up the run's end by that much on every monitor.
void CoverOtherMonitors(HINSTANCE instance);

// One black window over area (class MonitorClassName, registered first), shown
// without taking the focus from the main window; null when it cannot be made.
HWND CreateMonitorWindow(HINSTANCE instance, const RECT& area);

// Gives window a renderer with a windowed device over its whole client area,
// its text at the DPI of the window's monitor, and adds it to App.Renderers;
// false, and no renderer, when the device cannot be made.
bool AddMonitorRenderer(HWND window);

// A paint asks the frame loop for a frame. Input goes to the main window's
// procedure, the pointer's position turned into the main window's client
// coordinates: the same place on the screen is the same position whichever
// window reports it.
LRESULT CALLBACK SaverMonitorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
