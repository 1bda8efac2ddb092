#include "saver/preview/SaverPreview.h"

#include "resources/resource.h"
#include "shell/window/WindowClass.h"
#include "state/handles/UniqueHandle.h"

CPreviewBitmap::~CPreviewBitmap() {
    Delete();
}

void CPreviewBitmap::Hold(HBITMAP bitmap) {
    Delete();
    Bitmap = bitmap;
}

void CPreviewBitmap::Delete() {
    if (Bitmap != nullptr && DeleteObject(Bitmap)) Bitmap = nullptr;
}

namespace {

void RegisterPreviewClass(HINSTANCE instance) {
    WNDCLASSEXA windowClass = BlackWindowClass(instance, PreviewClassName, SaverPreviewProc);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    // A failure shows up as a window that cannot be created.
    RegisterClassExA(&windowClass);
}

// Closing goes through the queue, so the message being handled finishes first.
void PostClose(HWND window) {
    PostMessageA(window, WM_CLOSE, 0, 0);
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    // The whole area, whatever the update region: the picture sits on black.
    const CUniqueHandle<HBRUSH, &DeleteObject> black(CreateSolidBrush(RGB(0, 0, 0)));
    FillRect(dc, &client, black.get());
    if (HBITMAP bitmap = PreviewBitmapOf(window)) {
        const POINT origin = PreviewOrigin(client);
        DrawBitmap(bitmap, dc, origin.x, origin.y, PreviewBitmapSize, PreviewBitmapSize);
    }
    EndPaint(window, &paint);
}

// Waits in GetMessageA: the picture is still, so there is nothing to do
// between messages, and a preview box must not keep a core busy.
void RunPreviewLoop() {
    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
}

}  // namespace

POINT PreviewOrigin(const RECT& client) {
    // Integer division rounds toward zero, as the halving must.
    const LONG centreX = (client.left + client.right) / 2;
    const LONG centreY = (client.top + client.bottom) / 2;
    return POINT{centreX - PreviewBitmapSize / 2, centreY - PreviewBitmapSize / 2};
}

void DrawBitmap(HBITMAP bitmap, HDC target, int x, int y, int width, int height) {
    const CUniqueHandle<HDC, &DeleteDC> memory(CreateCompatibleDC(target));
    if (!memory) return;
    HGDIOBJ previous = SelectObject(memory.get(), bitmap);
    BitBlt(target, x, y, width, height, memory.get(), 0, 0, SRCCOPY);
    SelectObject(memory.get(), previous);
}

HBITMAP PreviewBitmapOf(HWND preview) {
    const auto* holder = reinterpret_cast<const CPreviewBitmap*>(GetWindowLongPtrA(preview, GWLP_USERDATA));
    return holder != nullptr ? holder->Get() : nullptr;
}

LRESULT CALLBACK SaverPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcA(window, message, wParam, lParam);
    }
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) PostClose(window);
        return 0;
    case WM_ACTIVATEAPP:
        if (wParam == FALSE) PostClose(window);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        PostClose(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void ShowSaverPreview(HINSTANCE instance, HWND parent) {
    RegisterPreviewClass(instance);

    // Read once: the preview keeps this size if the parent changes later.
    RECT client{};
    GetClientRect(parent, &client);
    CPreviewBitmap picture;
    picture.Hold(LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_PREVIEW)));

    HWND window = CreateWindowExA(0, PreviewClassName, "Varnelscope", WS_CHILD, 0, 0,
                                  client.right - client.left, client.bottom - client.top, parent,
                                  nullptr, instance, &picture);
    if (window != nullptr) {
        ShowWindow(window, SW_SHOW);
        RunPreviewLoop();
    }

    picture.Delete();
    UnregisterClassA(PreviewClassName, instance);
}
