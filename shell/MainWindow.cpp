#include "shell/MainWindow.h"

#include "resources/resource.h"
#include "state/AppState.h"

bool RegisterMainClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_APP));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = MainClassName;
    windowClass.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(IDI_APP));
    return RegisterClassExA(&windowClass) != 0;
}

void UnregisterMainClass(HINSTANCE instance) {
    UnregisterClassA(MainClassName, instance);
}

HWND CreateMainWindow(HINSTANCE instance, int width, int height) {
    return CreateWindowExA(0, MainClassName, MainWindowTitle, WS_OVERLAPPEDWINDOW, 0, 0, width,
                           height, nullptr, nullptr, instance, nullptr);
}

void HandleSizeMessage(WPARAM wParam, LPARAM lParam) {
    // Sizes sent while the window is being created and shown find no device;
    // the device is made afterwards at the shown size. A minimised window keeps
    // its device as it is until it is restored.
    const bool usable = wParam != SIZE_MINIMIZED && LOWORD(lParam) != 0 && HIWORD(lParam) != 0;
    if (App.Device != nullptr && usable) App.ResizePending = 1;
}

void HandlePaintMessage(HWND window) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    App.FrameNeeded = 1;
}
