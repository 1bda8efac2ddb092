#include "shell/window/WindowDpi.h"

#include "render/renderer/Renderer.h"
#include "state/AppState.h"

namespace {

using DpiForWindow = UINT(WINAPI*)(HWND);

DpiForWindow FindDpiForWindow() {
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    if (user32 == nullptr) return nullptr;
    return reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
}

int32_t ScreenDpi() {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return BaseDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : BaseDpi;
}

}  // namespace

int32_t WindowDpi(HWND window) {
    static const DpiForWindow dpiForWindow = FindDpiForWindow();
    if (dpiForWindow != nullptr && window != nullptr) {
        const UINT dpi = dpiForWindow(window);
        if (dpi != 0) return static_cast<int32_t>(dpi);
    }
    return ScreenDpi();
}

void HandleDpiChange(HWND window, WPARAM wParam, LPARAM lParam) {
    // Before the window has a renderer the DPI is read once it has one.
    CRenderer* renderer = RendererOf(window);
    if (renderer == nullptr) return;
    // Both halves of wParam hold the same DPI for a square pixel.
    renderer->Display.Dpi = HIWORD(wParam) != 0 ? static_cast<int32_t>(HIWORD(wParam)) : BaseDpi;
    // Before the device exists the change comes from the stored placement,
    // which put the window on a monitor of another DPI: that placement is in
    // physical pixels already and is kept as it was stored.
    if (renderer->Device == nullptr) return;
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    if (suggested != nullptr)
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The size may not change at all; the text has to all the same.
    App.ResizePending = 1;
}
