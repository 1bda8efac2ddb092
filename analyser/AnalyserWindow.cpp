#include "analyser/AnalyserWindow.h"

#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/ModalLoops.h"
#include "shell/PointerTracking.h"
#include "shell/WindowDpi.h"

#include <cstdint>

SIZE AnalyserWindowSize() {
    RECT area{0, 0, 800, 600};
    AdjustWindowRect(&area, WS_CAPTION | WS_SYSMENU, FALSE);
    return SIZE{area.right - area.left, area.bottom - area.top};
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        HandleSizeMessage(wParam, lParam);
        return 0;
    case WM_PAINT:
        HandlePaintMessage(window);
        return 0;
    case WM_CLOSE:
        // The window stays alive until the process ends: shutdown still stores
        // its placement.
        PostQuitMessage(0);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        HandleCommandKey(static_cast<uint32_t>(wParam), KeyDownRepeats(lParam), true);
        return 0;
    case WM_DPICHANGED:
        HandleDpiChange(window, wParam, lParam);
        return 0;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
        EnterModalLoop();
        return 0;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
        LeaveModalLoop();
        return 0;
    case WM_TIMER:
        if (wParam != ModalLoopTimerId) return DefWindowProcA(window, message, wParam, lParam);
        ModalLoopTick();
        return 0;
    case WM_MOUSEMOVE:
        HandlePointerMove(window, lParam);
        return 0;
    case WM_MOUSELEAVE:
        HandlePointerLeave();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
