#include "render/device/Device.h"

#include "render/core/DeviceLoss.h"
#include "render/core/DeviceSizes.h"
#include "render/device/D3DMatrix.h"
#include "render/device/PictureCache.h"
#include "render/rows/RowHistory.h"
#include "render/text/TextFont.h"
#include "state/AppState.h"
#include "state/PlatformRecords.h"

#include <algorithm>

namespace {

// The parameters the device was made with, as its creation left them (main thread).
D3DPRESENT_PARAMETERS MadeWith{};

// The window's client area now; the one held when it cannot be read.
IntRect WindowClientRect() {
    RECT client{};
    if (!GetClientRect(App.MainWindow, &client)) return App.ClientRect;
    return IntRect{client.left, client.top, client.right, client.bottom};
}

void FillWindowedPresentParams(D3DFORMAT displayFormat) {
    D3DPRESENT_PARAMETERS& params = Platform.PresentParams;
    params = {};
    params.BackBufferWidth = static_cast<UINT>(std::max(App.ClientRect.Width(), 0));
    params.BackBufferHeight = static_cast<UINT>(std::max(App.ClientRect.Height(), 0));
    params.BackBufferFormat = displayFormat;
    // Copied, not discarded: the back buffer outlives a present, so a frame
    // whose only change is the live row redraws and presents that row's
    // rectangle alone.
    params.SwapEffect = D3DSWAPEFFECT_COPY;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    params.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
}

DWORD VertexProcessingFlag() {
    D3DCAPS9 caps{};
    if (FAILED(App.Direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps)))
        return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    return caps.VertexProcessingCaps != 0 ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                          : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
}

// The DPI the GDI font was made for (main thread).
int32_t GdiFontDpi = 0;

Owned<HFONT__> OwnGdiFont(HFONT font) {
    return Owned<HFONT__>(font, BoundRelease<HFONT__>{[](HFONT__* held) { DeleteObject(held); }});
}

// Made again only when the window's DPI has changed since; the one it replaces
// is deleted, and the last one goes with the record.
void CreateGdiFont() {
    if (App.GdiFont && GdiFontDpi == App.Dpi) return;
    GdiFontDpi = App.Dpi;
    LOGFONTA description{};
    description.lfHeight = -DpiScaled(16, App.Dpi);
    description.lfWeight = 400;
    lstrcpynA(description.lfFaceName, "Times New Roman", LF_FACESIZE);
    App.GdiFont = OwnGdiFont(CreateFontIndirectA(&description));
}

// Client pixels with the origin at the bottom-left corner and y upward; z = 0
// lies halfway into the depth range. An empty client area keeps the matrices
// finite.
void SetTransforms() {
    const float w = static_cast<float>(std::max(App.ClientRect.Width(), 1));
    const float h = static_cast<float>(std::max(App.ClientRect.Height(), 1));
    const D3DMATRIX projection = ToD3D(MatrixMultiply(MatrixTranslation(-w * 0.5f, -h * 0.5f, 0.0f),
                                                      MatrixOrthoLH(w, h, -100.0f, 100.0f)));
    const D3DMATRIX identity = ToD3D(MatrixIdentity());
    App.Device->SetTransform(D3DTS_PROJECTION, &projection);
    App.Device->SetTransform(D3DTS_WORLD, &identity);
    App.Device->SetTransform(D3DTS_VIEW, &identity);
}

}  // namespace

long InitDevice() {
    App.Direct3D = OwnCom(Direct3DCreate9(D3D_SDK_VERSION));
    if (!App.Direct3D) return E_FAIL;

    D3DDISPLAYMODE mode{};
    App.Direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    FillWindowedPresentParams(mode.Format);
    return CreateMainDevice();
}

long CreateMainDevice() {
    IDirect3DDevice9* device = nullptr;
    const HRESULT created =
        App.Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, App.MainWindow,
                                   VertexProcessingFlag(), &Platform.PresentParams, &device);
    if (FAILED(created) || !device) return FAILED(created) ? created : E_FAIL;
    App.Device = OwnCom(device);

    FinishDeviceSetup();
    return created;
}

void FinishDeviceSetup() {
    MadeWith = Platform.PresentParams;
    App.Analysis.Size();
    SizeHistory();
    CreateGdiFont();
    ClearDeviceLost();
    RestoreDeviceObjects();
}

void RestoreDeviceObjects() {
    if (!App.Device) return;
    if (!App.Font) {
        // A reset after a change of DPI brings the text at the new size.
        CreateGdiFont();
        App.Font = OwnNew(CTextFont::Create(App.Device.get(), App.GdiFont.get()));
    }
    App.RowCount = RowCountFor(App.ClientRect.Height());

    App.Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    App.Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    SetTransforms();
    CreatePictureCache();

    SizeHistory();
    App.Analysis.RaiseGeometryDirty();
    App.FrameNeeded = 1;
}

void ReleaseDeviceObjects() {
    ReleasePictureCache();
    App.Font.reset();
}

void ResetDevice() {
    if (!App.Device) return;
    const bool windowed = Platform.PresentParams.Windowed != FALSE;
    App.ClientRect = ResetClientRect(windowed, MadeWith.BackBufferWidth, MadeWith.BackBufferHeight,
                                     WindowClientRect());

    ReleaseDeviceObjects();
    // Full screen: the display mode's size and format it was made with.
    if (!windowed) Platform.PresentParams = MadeWith;
    Platform.PresentParams.BackBufferWidth = static_cast<UINT>(std::max(App.ClientRect.Width(), 0));
    Platform.PresentParams.BackBufferHeight = static_cast<UINT>(std::max(App.ClientRect.Height(), 0));

    if (FAILED(App.Device->Reset(&Platform.PresentParams))) {
        // Nothing may be made on a device that did not reset; the frames ask
        // the device again and request another reset when it is ready.
        MarkDeviceLost();
        return;
    }
    ClearDeviceLost();
    RestoreDeviceObjects();
    App.Analysis.RaiseGeometryDirty();
}

void ShutdownDevice() {
    ReleaseDeviceObjects();
    App.Device.reset();
    App.Direct3D.reset();
    ReleaseHistory();
    ClearDeviceLost();
}
