#include "saver/SaverWindow.h"

#include "saver/SaverPointer.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"

// Ending the run only posts the quit message: the frame loop leaves at it and
// the exit steps follow; the window goes away with the process.
LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        HandleSizeMessage(wParam, lParam);
        return 0;
    case WM_PAINT:
        HandlePaintMessage(window);
        return 0;
    case WM_CLOSE:
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        if (!HandleCommandKey(static_cast<uint32_t>(wParam), KeyDownRepeats(lParam), false)) PostQuitMessage(0);
        return 0;
    case WM_MOUSEMOVE: {
        const uint64_t position = static_cast<uint64_t>(lParam);
        if (PointerMoveEndsRun(PointerX(position), PointerY(position))) PostQuitMessage(0);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
