/*
 * Formats a failed device start's result into a local buffer and blocks on a message box showing
 * it.
 */
#include "analyser/DeviceFailureNotice.h"

#include "shell/window/MainWindow.h"

#include <windows.h>

#include <cstdio>

void ReportDeviceFailure(long result) {
    char text[160];
    // %lX takes an unsigned long, hence the cast: a result of -1 prints as 0xFFFFFFFF.
    std::snprintf(text, sizeof text,
                  "Direct3D 9 could not be started, so nothing can be drawn.\n\nError code: 0x%08lX",
                  static_cast<unsigned long>(result));
    MessageBoxA(nullptr, text, MainWindowTitle, MB_OK | MB_ICONERROR);
}
