#include "shell/MainWindow.h"

#include "resources/resource.h"
#include "shell/WindowClass.h"
#include "state/AppState.h"

bool RegisterMainClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXA windowClass = BlackWindowClass(instance, MainClassName, procedure);
    // A change of width or height invalidates the whole client area, so a paint message follows.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_APP));
    windowClass.hIconSm = windowClass.hIcon;
    return RegisterClassExA(&windowClass) != 0;
}

// Windows refuses this while a window of the class still exists.
void UnregisterMainClass(HINSTANCE instance) {
    UnregisterClassA(MainClassName, instance);
}

HWND CreateMainWindow(HINSTANCE instance, int width, int height) {
    // Without WS_VISIBLE the window starts hidden, and the caller has to show it.
    return CreateWindowExA(0, MainClassName, MainWindowTitle, WS_OVERLAPPEDWINDOW, 0, 0, width,
                           height, nullptr, nullptr, instance, nullptr);
}

void HandleSizeMessage(WPARAM wParam, LPARAM lParam) {
    // Sizes sent while the window is being created and shown find no device;
    // the device is made afterwards at the shown size. A minimised window keeps
    // its device as it is until it is restored.
    const bool usable = wParam != SIZE_MINIMIZED && LOWORD(lParam) != 0 && HIWORD(lParam) != 0;
    // A flag, not a count: several sizes before one idle step cost one reset. An lParam of
    // 0x02580320 is 800 by 600 and passes.
    if (App.Device != nullptr && usable) App.ResizePending = 1;
}

void HandlePaintMessage(HWND window) {
    PAINTSTRUCT paint;
    // This pair validates the update region; without it Windows would keep sending WM_PAINT.
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    App.FrameNeeded = 1;
}
