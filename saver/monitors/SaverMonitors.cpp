#include "saver/monitors/SaverMonitors.h"

#include "render/renderer/Device.h"
#include "render/renderer/Renderer.h"
#include "saver/monitors/SaverWindow.h"
#include "shell/window/MainWindow.h"
#include "shell/window/WindowClass.h"
#include "shell/window/WindowDpi.h"
#include "state/AppState.h"

#include <utility>

namespace {

BOOL CALLBACK AddOtherMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(monitor, &info) && (info.dwFlags & MONITORINFOF_PRIMARY) == 0)
        reinterpret_cast<std::vector<RECT>*>(areas)->push_back(info.rcMonitor);
    return TRUE;
}

bool RegisterMonitorClass(HINSTANCE instance) {
    const WNDCLASSEXA windowClass = BlackWindowClass(instance, MonitorClassName, SaverMonitorProc);
    return RegisterClassExA(&windowClass) != 0;
}

// The pointer position of a mouse message, in the main window's client coordinates.
LPARAM InMainWindow(HWND window, LPARAM position) {
    POINT point{static_cast<int16_t>(LOWORD(position)), static_cast<int16_t>(HIWORD(position))};
    MapWindowPoints(window, App.MainWindow, &point, 1);
    return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

}  // namespace

std::vector<RECT> OtherMonitorAreas() {
    std::vector<RECT> areas;
    EnumDisplayMonitors(nullptr, nullptr, AddOtherMonitor, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

HWND CreateMonitorWindow(HINSTANCE instance, const RECT& area) {
    HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MonitorClassName, "", WS_POPUP, area.left,
                                  area.top, area.right - area.left, area.bottom - area.top, nullptr, nullptr,
                                  instance, nullptr);
    if (window != nullptr) ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

bool AddMonitorRenderer(HWND window) {
    RECT client{};
    if (!GetClientRect(window, &client)) return false;
    Owned<CRenderer> renderer = MakeRenderer(window);
    renderer->Display.ClientRect = IntRect{client.left, client.top, client.right, client.bottom};
    // Before the text is made: each monitor's text is at its own DPI.
    renderer->Display.Dpi = WindowDpi(window);
    // A renderer without a device would hold every other window's frames back
    // (the frame loop waits for all of them); the window stays black instead.
    InitDevice(*renderer);
    if (renderer->Device == nullptr) return false;
    App.Renderers.push_back(std::move(renderer));
    return true;
}

void CoverOtherMonitors(HINSTANCE instance) {
    const std::vector<RECT> areas = OtherMonitorAreas();
    if (areas.empty() || !RegisterMonitorClass(instance)) return;
    for (const RECT& area : areas)
        if (HWND window = CreateMonitorWindow(instance, area)) AddMonitorRenderer(window);
}

LRESULT CALLBACK SaverMonitorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        HandlePaintMessage(window);
        return 0;
    case WM_MOUSEMOVE:
        return SaverWindowProc(App.MainWindow, message, wParam, InMainWindow(window, lParam));
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_CLOSE:
        return SaverWindowProc(App.MainWindow, message, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // The main window keeps the focus, and with it its full-screen device.
        return MA_NOACTIVATE;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
