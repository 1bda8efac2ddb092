/*
 * Opens Direct3D, sizes a full-screen back buffer to the primary screen, and goes on to create the
 * device only when the default adapter lists that exact mode. The steps share App.Direct3D and
 * Platform.PresentParams: the mode check reads both, so it must follow the interface's creation
 * and the fill. A failed step returns early and skips the later ones.
 */
#include "saver/SaverDevice.h"

#include "render/device/Device.h"
#include "saver/ModeCheck.h"
#include "state/AppState.h"
#include "state/PlatformRecords.h"

namespace {

constexpr D3DFORMAT ScreenFormat = D3DFMT_X8R8G8B8;

bool ScreenModeAvailable() {
    IDirect3D9* direct3D = App.Direct3D.get();
    const ModeSource modes = [direct3D](uint32_t index, ScreenMode& mode) {
        D3DDISPLAYMODE display{};
        if (FAILED(direct3D->EnumAdapterModes(D3DADAPTER_DEFAULT, ScreenFormat, index, &display)))
            return false;
        mode = ScreenMode{display.Width, display.Height, static_cast<uint32_t>(display.Format)};
        return true;
    };
    const D3DPRESENT_PARAMETERS& params = Platform.PresentParams;
    // Count and enumeration must name the same format, because Direct3D numbers the modes
    // separately for each format.
    return HasScreenMode(direct3D->GetAdapterModeCount(D3DADAPTER_DEFAULT, ScreenFormat), modes,
                         params.BackBufferWidth, params.BackBufferHeight, ScreenFormat);
}

}  // namespace

void FillSaverPresentParams(uint32_t width, uint32_t height) {
    D3DPRESENT_PARAMETERS& params = Platform.PresentParams;
    params = {};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = ScreenFormat;
    // Direct3D 9 treats a count of 0 as 1, and the COPY swap effect allows no more than one back
    // buffer.
    params.BackBufferCount = 0;
    params.MultiSampleType = D3DMULTISAMPLE_NONE;
    params.MultiSampleQuality = 0;
    params.SwapEffect = D3DSWAPEFFECT_COPY;
    // With no device window named, Direct3D presents to the focus window given at creation.
    params.hDeviceWindow = nullptr;
    params.Windowed = FALSE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    params.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    params.FullScreen_RefreshRateInHz = 0;
    // Frames are paced by the frame loop alone, not by the display's refresh.
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
}

void InitSaverDevice() {
    // Kept to the end of the process when no device comes of it, as for the
    // analyser's device; the record's destructor releases it.
    App.Direct3D = OwnCom(Direct3DCreate9(D3D_SDK_VERSION));
    if (App.Direct3D == nullptr) return;

    FillSaverPresentParams(static_cast<uint32_t>(GetSystemMetrics(SM_CXSCREEN)),
                           static_cast<uint32_t>(GetSystemMetrics(SM_CYSCREEN)));
    if (!ScreenModeAvailable()) return;

    CreateMainDevice();
}
