/*
 * Makes the renderer's Direct3D interface, fills its presentation parameters at the primary
 * screen's size, and goes on to create the device only if the default adapter lists that mode. The
 * steps pass their results through the renderer's own fields. Each needs the one before it, and an
 * early return leaves Device untouched.
 */
#include "saver/monitors/SaverDevice.h"

#include "render/renderer/Device.h"
#include "render/renderer/Renderer.h"
#include "saver/core/ModeCheck.h"

namespace {

bool ScreenModeAvailable(const CRenderer& renderer) {
    IDirect3D9* direct3D = renderer.Direct3D.get();
    const D3DPRESENT_PARAMETERS& params = renderer.PresentParams;
    // Taken from the filled parameters, so the count, the enumeration and the comparison all use
    // the format the device will ask for.
    const D3DFORMAT format = params.BackBufferFormat;
    const ModeSource modes = [direct3D, format](uint32_t index, ScreenMode& mode) {
        D3DDISPLAYMODE display{};
        if (FAILED(direct3D->EnumAdapterModes(D3DADAPTER_DEFAULT, format, index, &display))) return false;
        mode = ScreenMode{display.Width, display.Height, static_cast<uint32_t>(display.Format)};
        return true;
    };
    return HasScreenMode(direct3D->GetAdapterModeCount(D3DADAPTER_DEFAULT, format), modes, params.BackBufferWidth,
                         params.BackBufferHeight, format);
}

}  // namespace

void InitSaverDevice(CRenderer& renderer) {
    // Kept to the end of the run when no device comes of it, as for the
    // analyser's device; the renderer's destructor releases it.
    renderer.Direct3D = OwnCom(Direct3DCreate9(D3D_SDK_VERSION));
    if (renderer.Direct3D == nullptr) return;

    renderer.PresentParams =
        PresentParamsFor(Presentation::FullScreen, static_cast<uint32_t>(GetSystemMetrics(SM_CXSCREEN)),
                         static_cast<uint32_t>(GetSystemMetrics(SM_CYSCREEN)), D3DFMT_UNKNOWN);
    if (!ScreenModeAvailable(renderer)) return;

    CreateDevice(renderer);
}
