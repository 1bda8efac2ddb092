#include "shell/window/MainWindow.h"

#include "render/renderer/Renderer.h"
#include "resources/resource.h"
#include "shell/commands/CommandMenu.h"
#include "shell/commands/Commands.h"
#include "shell/loop/ModalLoops.h"
#include "shell/window/PointerTracking.h"
#include "shell/window/WindowClass.h"
#include "shell/window/WindowDpi.h"
#include "state/AppState.h"

#include <cstdint>

namespace {

bool EndsOnInput(const MainWindowRole& role) { return role.PointerMoveEndsRun != nullptr; }

// The analyser's window has the command menu; the saver's run has none.
bool HasMenu(const MainWindowRole& role) { return role.Keys == CommandKeys::Analyser; }

void HandleKeyDown(const MainWindowRole& role, WPARAM key, LPARAM keyData) {
    if (key == VK_APPS && HasMenu(role)) {
        OpenCommandMenu(App.MainWindow, CommandMenuKeyboardPoint(App.MainWindow));
        return;
    }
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
            HandlePointerMove(window);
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

// The menu's openings: a right click in the client area (at the pointer) and
// the keyboard's Shift+F10 and context-menu key (at the window's centre);
// false for any other message, which the default procedure gets.
bool HandleMenuMessage(const MainWindowRole& role, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!HasMenu(role)) return false;
    switch (message) {
    case WM_CONTEXTMENU: {
        if (lParam == -1) {
            OpenCommandMenu(window, CommandMenuKeyboardPoint(window));
            return true;
        }
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        POINT inClient = at;
        RECT client{};
        ScreenToClient(window, &inClient);
        GetClientRect(window, &client);
        // On the frame, the title bar's own menu.
        if (!PtInRect(&client, inClient)) return false;
        OpenCommandMenu(window, at);
        return true;
    }
    case WM_SYSKEYDOWN:
        if (wParam != VK_F10 || GetKeyState(VK_SHIFT) >= 0) return false;
        OpenCommandMenu(window, CommandMenuKeyboardPoint(window));
        return true;
    case WM_KEYUP:
        // Taken at its key-down; the default procedure would open it again.
        return wParam == VK_APPS;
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
        if (HandlePointerMessage(role, window, message, lParam) || HandleModalLoopMessage(message, wParam) ||
            HandleMenuMessage(role, window, message, wParam, lParam))
            return 0;
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
