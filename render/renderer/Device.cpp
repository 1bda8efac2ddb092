#include "render/renderer/Device.h"

#include "render/setup/DisplaySetup.h"
#include "render/renderer/Renderer.h"
#include "render/core/device/DeviceLoss.h"
#include "render/core/device/DeviceSizes.h"
#include "render/device/D3DMatrix.h"
#include "render/device/cache/PictureCache.h"
#include "render/text/TextFont.h"
#include "state/AppState.h"

#include <algorithm>

namespace {

// The window's client area now; the one held when it cannot be read.
IntRect WindowClientRect(const CRenderer& renderer) {
    RECT client{};
    if (!GetClientRect(renderer.Window, &client)) return renderer.Display.ClientRect;
    return IntRect{client.left, client.top, client.right, client.bottom};
}

UINT Side(int32_t length) { return static_cast<UINT>(std::max(length, 0)); }

DWORD VertexProcessingFlag(IDirect3D9* direct3D) {
    D3DCAPS9 caps{};
    if (FAILED(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps)))
        return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    return caps.VertexProcessingCaps != 0 ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                          : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
}

Owned<HFONT__> OwnGdiFont(HFONT font) {
    return Owned<HFONT__>(font, BoundRelease<HFONT__>{[](HFONT__* held) { DeleteObject(held); }});
}

// Made again only when the window's DPI has changed since; the one it replaces
// is deleted, and the last one goes with the renderer.
void CreateGdiFont(CRenderer& renderer) {
    const int32_t dpi = renderer.Display.Dpi;
    if (renderer.GdiFont && renderer.GdiFontDpi == dpi) return;
    renderer.GdiFontDpi = dpi;
    LOGFONTA description{};
    description.lfHeight = -DpiScaled(16, dpi);
    description.lfWeight = 400;
    lstrcpynA(description.lfFaceName, "Times New Roman", LF_FACESIZE);
    renderer.GdiFont = OwnGdiFont(CreateFontIndirectA(&description));
}

// Client pixels with the origin at the bottom-left corner and y upward; z = 0
// lies halfway into the depth range. An empty client area keeps the matrices
// finite.
void SetTransforms(IDirect3DDevice9* device, const IntRect& client) {
    const float w = static_cast<float>(std::max(client.Width(), 1));
    const float h = static_cast<float>(std::max(client.Height(), 1));
    const D3DMATRIX projection = ToD3D(MatrixMultiply(MatrixTranslation(-w * 0.5f, -h * 0.5f, 0.0f),
                                                      MatrixOrthoLH(w, h, -100.0f, 100.0f)));
    const D3DMATRIX identity = ToD3D(MatrixIdentity());
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
}

// The window's History at its rows, zeros; its scene owes a build from what the
// analysis output holds, which no other window's scene makes a row of.
void SizeHistory(CRenderer& renderer) {
    renderer.Display.History.Size(renderer.Display.RowCount, App.HistoryRowLength);
    renderer.Scene.OweBuild();
}

}  // namespace

D3DPRESENT_PARAMETERS PresentParamsFor(Presentation presentation, uint32_t width, uint32_t height,
                                       D3DFORMAT displayFormat) {
    const bool windowed = presentation == Presentation::Windowed;
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = windowed ? displayFormat : D3DFMT_X8R8G8B8;
    params.MultiSampleType = D3DMULTISAMPLE_NONE;
    params.SwapEffect = D3DSWAPEFFECT_COPY;
    params.Windowed = windowed ? TRUE : FALSE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    params.Flags = windowed ? 0 : D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    params.PresentationInterval = windowed ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    return params;
}

long InitDevice(CRenderer& renderer) {
    renderer.Direct3D = OwnCom(Direct3DCreate9(D3D_SDK_VERSION));
    if (!renderer.Direct3D) return E_FAIL;

    D3DDISPLAYMODE mode{};
    renderer.Direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    const IntRect& client = renderer.Display.ClientRect;
    renderer.PresentParams =
        PresentParamsFor(Presentation::Windowed, Side(client.Width()), Side(client.Height()), mode.Format);
    return CreateDevice(renderer);
}

long CreateDevice(CRenderer& renderer) {
    IDirect3DDevice9* device = nullptr;
    const HRESULT created = renderer.Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, renderer.Window,
                                                            VertexProcessingFlag(renderer.Direct3D.get()),
                                                            &renderer.PresentParams, &device);
    if (FAILED(created) || !device) return FAILED(created) ? created : E_FAIL;
    renderer.Device = OwnCom(device);

    FinishDeviceSetup(renderer);
    return created;
}

void FinishDeviceSetup(CRenderer& renderer) {
    renderer.MadeWith = renderer.PresentParams;
    App.Analysis.Size();
    SizeHistory(renderer);
    CreateGdiFont(renderer);
    renderer.Lost.Clear();
    RestoreDeviceObjects(renderer);
}

void RestoreDeviceObjects(CRenderer& renderer) {
    IDirect3DDevice9* device = renderer.Device.get();
    if (!device) return;
    if (!renderer.Font) {
        // A reset after a change of DPI brings the text at the new size.
        CreateGdiFont(renderer);
        renderer.Font = OwnNew(CTextFont::Create(device, renderer.GdiFont.get()));
    }
    WindowDisplay& display = renderer.Display;
    display.RowCount = RowCountFor(display.ClientRect.Height());

    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    SetTransforms(device, display.ClientRect);
    renderer.Cache.Create(device, renderer.PresentParams.BackBufferFormat, display.ClientRect,
                          VerticesPerRow(display), renderer.Log.get());

    SizeHistory(renderer);
    App.FrameNeeded = 1;
}

void ReleaseDeviceObjects(CRenderer& renderer) {
    renderer.Cache.Release();
    renderer.Font.reset();
}

void ResetDevice(CRenderer& renderer) {
    if (!renderer.Device) return;
    D3DPRESENT_PARAMETERS& params = renderer.PresentParams;
    const bool windowed = params.Windowed != FALSE;
    IntRect& client = renderer.Display.ClientRect;
    client = ResetClientRect(windowed, renderer.MadeWith.BackBufferWidth, renderer.MadeWith.BackBufferHeight,
                             WindowClientRect(renderer));

    ReleaseDeviceObjects(renderer);
    // Full screen: the display mode's size and format it was made with.
    if (!windowed) params = renderer.MadeWith;
    params.BackBufferWidth = Side(client.Width());
    params.BackBufferHeight = Side(client.Height());

    if (FAILED(renderer.Device->Reset(&params))) {
        // Nothing may be made on a device that did not reset; the frames ask
        // the device again and request another reset when it is ready.
        renderer.Lost.Mark();
        return;
    }
    renderer.Lost.Clear();
    RestoreDeviceObjects(renderer);
}

void ShutdownDevice(CRenderer& renderer) {
    ReleaseDeviceObjects(renderer);
    renderer.Device.reset();
    renderer.Direct3D.reset();
    renderer.Display.History.Release();
    renderer.Lost.Clear();
}
