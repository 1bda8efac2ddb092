#pragma once
// One window's renderer: the Direct3D 9 device on that window and what belongs
// to it, the present parameters it was made and reset with, its lost mark, the
// overlay's GDI font and text renderer, the picture cache and the row scene, and
// the window's display: its client area, DPI and History. The window finds its renderer
// through GWLP_USERDATA (RendererOf). Main thread only: every field is written
// and read by the main thread (the window procedure, the frame loop, the device
// code of render/renderer/Device.h). What is made on the device goes before the device,
// and the device before Direct3D: the fields are declared in that order's
// reverse, so the destructor gives them back in it. Windows only.

#include "render/renderer/MeterView.h"
#include "render/renderer/RowScene.h"
#include "render/setup/WindowDisplay.h"
#include "render/core/device/DeviceLoss.h"
#include "render/device/FrameLog.h"
#include "render/device/cache/PictureCache.h"
#include "state/handles/Owned.h"
#include "state/values/IntRect.h"

#include <windows.h>
#include <d3d9.h>

#include <cstdint>
#include <memory>
#include <string>

class CTextFont;

class CRenderer {
public:
    explicit CRenderer(HWND window) : Window(window) {}
    // The window no longer finds it.
    ~CRenderer();
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    // The window the device presents to (and, full screen, its focus window).
    HWND const Window;

    Owned<IDirect3D9> Direct3D;
    // The parameters of the last creation or reset, and those the creation
    // left (a full-screen reset goes back to its display mode).
    D3DPRESENT_PARAMETERS PresentParams{};
    D3DPRESENT_PARAMETERS MadeWith{};
    Owned<IDirect3DDevice9> Device;
    CDeviceLostMark Lost;

    // The overlay's GDI font, made again when the window's DPI has changed
    // (GdiFontDpi is the DPI it was made for), and the text renderer rasterised
    // from it, made at every device restore.
    Owned<HFONT__> GdiFont;
    int32_t GdiFontDpi = 0;
    Owned<CTextFont> Font;
    // The status line as this window last drew it, to tell when it would read
    // otherwise (render/StatusLine.h).
    std::string StatusShown;

    // Where what the frames cost and show goes; null (the program's default:
    // render/device/FrameLog.h) counts and builds nothing.
    std::unique_ptr<IFrameSink> Log;

    // The area, DPI and History the window's picture is laid out with.
    WindowDisplay Display;

    // The picture cache and the rows drawn into it and onto the back buffer.
    CPictureCache Cache;
    CRowScene Scene{*this};
    // The level meter's bar over them.
    CMeterView Meter{Display};
    // The pointer's readout's backing as the last frame presented it (client
    // pixels; empty when it showed none): render/PointerReadout.h.
    IntRect ReadoutShown;
};

// A renderer for window, which finds it again through RendererOf; the caller
// keeps it for as long as the window may ask.
Owned<CRenderer> MakeRenderer(HWND window);
// The renderer made for window, or null for a window without one.
CRenderer* RendererOf(HWND window);
// The main window's renderer (App.Renderers' first), or null before it is made.
CRenderer* MainRenderer();
