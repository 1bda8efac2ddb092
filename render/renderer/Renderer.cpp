/*
 * Ties a renderer to its window through a non-owning pointer in the window's user data, set on
 * creation and cleared on destruction.
 */
#include "render/renderer/Renderer.h"

#include "state/AppState.h"

CRenderer::~CRenderer() {
    // If the window already points to another renderer, that pointer is left alone.
    if (RendererOf(Window) == this) SetWindowLongPtrA(Window, GWLP_USERDATA, 0);
}

Owned<CRenderer> MakeRenderer(HWND window) {
    Owned<CRenderer> renderer = OwnNew(new CRenderer(window));
    if (window != nullptr) SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(renderer.get()));
    return renderer;
}

CRenderer* RendererOf(HWND window) {
    return window != nullptr ? reinterpret_cast<CRenderer*>(GetWindowLongPtrA(window, GWLP_USERDATA)) : nullptr;
}

CRenderer* MainRenderer() {
    return App.Renderers.empty() ? nullptr : App.Renderers.front().get();
}
