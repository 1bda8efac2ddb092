#include "shell/window/MainWindow.h"

#include "render/renderer/Renderer.h"
#include "resources/resource.h"
#include "shell/commands/Commands.h"
#include "shell/loop/ModalLoops.h"
#include "shell/window/PointerTracking.h"
#include "shell/window/WindowClass.h"
#include "shell/window/WindowDpi.h"
#include "state/AppState.h"

#include <cstdint>

namespace {

bool EndsOnInput(const MainWindowRole& role) { return role.PointerMoveEndsRun != nullptr; }

void HandleKeyDown(const MainWindowRole& role, WPARAM key, LPARAM keyData) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool command = HandleCommandKey(static_cast<uint32_t>(key), KeyDownRepeats(keyData), role.Keys, ctrl);
    if (!command && EndsOnInput(role)) PostQuitMessage(0);
}

// Mouse moves, clicks and the pointer's leaving; false for any other message.
bool HandlePointerMessage(const MainWindowRole& role, HWND window, UINT message, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
        if (EndsOnInput(role)) {
            if (role.PointerMoveEndsRun(window, lParam)) PostQuitMessage(0);
        } else if (role.ReadsPointer) {
            HandlePointerMove(window, lParam);
        }
        return true;
    case WM_MOUSELEAVE:
        if (!role.ReadsPointer) return false;
        HandlePointerLeave();
        return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (EndsOnInput(role)) PostQuitMessage(0);
        return true;
    default:
        return false;
    }
}

// The start and end of a system modal loop and the timer that runs the display
// under it; false for any other message.
bool HandleModalLoopMessage(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
        EnterModalLoop();
        return true;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
        LeaveModalLoop();
        return true;
    case WM_TIMER:
        if (wParam != ModalLoopTimerId) return false;
        ModalLoopTick();
        return true;
    default:
        return false;
    }
}

}  // namespace

bool RegisterMainClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXA windowClass = BlackWindowClass(instance, MainClassName, procedure);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_APP));
    windowClass.hIconSm = windowClass.hIcon;
    return RegisterClassExA(&windowClass) != 0;
}

void UnregisterMainClass(HINSTANCE instance) {
    UnregisterClassA(MainClassName, instance);
}

HWND CreateMainWindow(HINSTANCE instance, int width, int height) {
    return CreateWindowExA(0, MainClassName, MainWindowTitle, WS_OVERLAPPEDWINDOW, 0, 0, width,
                           height, nullptr, nullptr, instance, nullptr);
}

void HandleSizeMessage(HWND window, WPARAM wParam, LPARAM lParam) {
    // Sizes sent while the window is being created and shown find no device;
    // the device is made afterwards at the shown size. A minimised window keeps
    // its device as it is until it is restored.
    const bool usable = wParam != SIZE_MINIMIZED && LOWORD(lParam) != 0 && HIWORD(lParam) != 0;
    const CRenderer* renderer = RendererOf(window);
    if (renderer != nullptr && renderer->Device != nullptr && usable) App.ResizePending = 1;
}

void HandlePaintMessage(HWND window) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    App.FrameNeeded = 1;
}

LRESULT HandleMainWindowMessage(const MainWindowRole& role, HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        HandleSizeMessage(window, wParam, lParam);
        if (role.ReadsPointer) HandlePointerAfterSizeOrMove(window);
        return 0;
    case WM_MOVE:
        if (role.ReadsPointer) HandlePointerAfterSizeOrMove(window);
        return 0;
    case WM_PAINT:
        HandlePaintMessage(window);
        return 0;
    case WM_CLOSE:
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        HandleKeyDown(role, wParam, lParam);
        return 0;
    case WM_DPICHANGED:
        if (!role.FollowsDpi) break;
        HandleDpiChange(window, wParam, lParam);
        return 0;
    default:
        if (HandlePointerMessage(role, window, message, lParam) || HandleModalLoopMessage(message, wParam)) return 0;
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
