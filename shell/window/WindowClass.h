#pragma once
// What every window class of the programs has in common: a black background,
// so that nothing of the desktop shows before the first picture, and the arrow
// cursor. The caller adds its own style or icon, then registers it. Windows
// code only.

#include <windows.h>

inline WNDCLASSEXA BlackWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = name;
    return windowClass;
}
