#pragma once
// The Direct3D 9 device of a renderer (render/renderer/Renderer.h) and everything made
// on it. Main thread.

#include <windows.h>
#include <d3d9.h>

#include <cstdint>

class CRenderer;

// How a device presents: in its window at the client's size, or full screen at
// a display mode's size.
enum class Presentation { Windowed, FullScreen };

// The one place the present parameters are written. Both keep the back buffer
// between presents (copied, not discarded), so that a frame whose only change
// is the live row redraws and presents that row's rectangle alone where the
// swap chain allows it, and both have a 16-bit depth surface. Windowed: the
// display's format (given), paced by the display's refresh. Full screen:
// X8R8G8B8 whatever format is given, a lockable back buffer, and paced by the
// frame loop alone, not by the display's refresh.
D3DPRESENT_PARAMETERS PresentParamsFor(Presentation presentation, uint32_t width, uint32_t height,
                                       D3DFORMAT displayFormat);

// Direct3D and a windowed device on the renderer's window at its Display.ClientRect's
// size. HRESULT of a failed creation; success is Device != null.
long InitDevice(CRenderer& renderer);
// The device on the renderer's window from its PresentParams (filled by the
// caller), with hardware vertex processing when the HAL offers any, then
// FinishDeviceSetup. Shared by the windowed and the full-screen device.
long CreateDevice(CRenderer& renderer);
void FinishDeviceSetup(CRenderer& renderer);   // what follows device creation
void RestoreDeviceObjects(CRenderer& renderer);
void ReleaseDeviceObjects(CRenderer& renderer);
// At the window's client area when windowed; full screen at the size and
// format the device was made with (see ResetClientRect).
void ResetDevice(CRenderer& renderer);
// The device objects, the device and Direct3D given back; the renderer stays,
// with no device.
void ShutdownDevice(CRenderer& renderer);
