#pragma once
// The DPI of the monitor a window is on, as the system reports it to this
// program, which declares itself per-monitor aware in its manifest.

#include <windows.h>

#include <cstdint>

// GetDpiForWindow where the system has it (Windows 10 from 1607 on), else the
// screen's DPI: it is looked up when asked, so the programs still start on
// older systems, which have one DPI for every monitor.
int32_t WindowDpi(HWND window);

// The WM_DPICHANGED rule of the analyser's window: the window takes the
// rectangle the system suggests for the new monitor, and the next idle step
// resets the device, which makes the text again at the new DPI. During the
// start-up's placement (no device yet) only the DPI is taken: a stored
// placement stays as it was stored, in physical pixels.
void HandleDpiChange(HWND window, WPARAM wParam, LPARAM lParam);
