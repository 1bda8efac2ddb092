/*
 * Turns what was drawn into a plain array of pixels, top row first, and searches that array for
 * colours. ReadBackBuffer takes the pixels from Direct3D and ReadWindow takes them from GDI, and
 * both clear the top byte, so the same tests work on either picture. A test passes the Picture to
 * FindInk with a box and a matcher such as IsLit or IsRed, then checks the count and bounds in the
 * Ink it gets back.
 */
#pragma once
// Pictures read back for the device tests: the back buffer before it is
// presented, or the window's pixels after it was, as 0x00RRGGBB values.

#include "state/AppState.h"

#include <windows.h>
#include <d3d9.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;

    // Rows follow each other without padding: in a picture 640 wide, (3, 2) is element 2 * 640 + 3
    // = 1283. Nothing checks the range, so the caller keeps x and y inside the picture.
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
    static int Red(uint32_t p) { return (p >> 16) & 0xFF; }
    static int Green(uint32_t p) { return (p >> 8) & 0xFF; }
    static int Blue(uint32_t p) { return p & 0xFF; }
};

// Pixels matching a test inside a box (right and bottom exclusive, clamped to
// the picture), with the bounding box of those found.
struct Ink {
    int Count = 0;
    // These start values lose to the first match in min and max. With no match they stay as they
    // are, so check Count before using the bounds or CentreX.
    int Left = INT32_MAX, Top = INT32_MAX, Right = -1, Bottom = -1;   // inclusive
    // The 1 makes up for the inclusive right edge: columns 10 to 19 give (10 + 19 + 1) / 2 = 15.
    int CentreX() const { return (Left + Right + 1) / 2; }
};

inline Ink FindInk(const Picture& picture, int left, int top, int right, int bottom,
                   const std::function<bool(uint32_t)>& matches) {
    Ink ink;
    for (int y = std::max(top, 0); y < std::min(bottom, picture.Height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, picture.Width); ++x)
            if (matches(picture.At(x, y))) {
                ++ink.Count;
                ink.Left = std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
                ink.Top = std::min(ink.Top, y);
                ink.Bottom = std::max(ink.Bottom, y);
            }
    return ink;
}

inline bool IsLit(uint32_t p) {
    // One channel above 24 is enough: 0x00181818 is still dark, 0x00191818 is lit.
    return Picture::Red(p) > 24 || Picture::Green(p) > 24 || Picture::Blue(p) > 24;
}
inline bool IsRed(uint32_t p) {
    return Picture::Red(p) > 100 && Picture::Green(p) < 60 && Picture::Blue(p) < 60;
}
inline bool IsGreen(uint32_t p) {
    return Picture::Green(p) > 100 && Picture::Red(p) < 60 && Picture::Blue(p) < 60;
}

// The back buffer as drawn so far (before Present, which may discard it).
inline Picture ReadBackBuffer(IDirect3DDevice9* device) {
    Picture picture;
    IDirect3DSurface9* back = nullptr;
    // On failure the picture stays 0 by 0, in which FindInk finds nothing.
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) return picture;
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData needs a system memory surface of the same size and format as its source,
    // hence the values from desc.
    if (SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                      &copy, nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(back, copy))) {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            picture.Width = static_cast<int>(desc.Width);
            picture.Height = static_cast<int>(desc.Height);
            picture.Pixels.resize(static_cast<size_t>(picture.Width) * picture.Height);
            for (int y = 0; y < picture.Height; ++y) {
                // Pitch is the row length in bytes and can exceed Width * 4, so each row start is
                // worked out from it. Reading uint32_t values relies on a 32-bit format with blue
                // in the lowest byte.
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(locked.pBits) +
                                                                    static_cast<size_t>(y) * locked.Pitch);
                for (int x = 0; x < picture.Width; ++x)
                    picture.Pixels[static_cast<size_t>(y) * picture.Width + x] = row[x] & 0x00FFFFFF;
            }
            copy->UnlockRect();
        }
    }
    if (copy) copy->Release();
    // GetBackBuffer added a reference, and one left open would make a later device Reset fail.
    back->Release();
    return picture;
}

// The window's client area as the screen shows it, through GDI.
inline Picture ReadWindow(HWND window) {
    Picture picture;
    RECT client{};
    GetClientRect(window, &client);
    picture.Width = client.right;
    picture.Height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.Width;
    // A negative height makes the bitmap top-down, so its first row is the top one, as At expects.
    info.bmiHeader.biHeight = -picture.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC windowDc = GetDC(window);
    HDC memory = CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, picture.Width, picture.Height, windowDc, 0, 0, SRCCOPY);
        // GDI may batch its drawing, so the copy has to be finished before the bits are read
        // directly.
        GdiFlush();
        const auto* pixels = static_cast<const uint32_t*>(bits);
        picture.Pixels.assign(pixels, pixels + static_cast<size_t>(picture.Width) * picture.Height);
        for (uint32_t& p : picture.Pixels) p &= 0x00FFFFFF;
        // A bitmap can't be deleted while it is selected into a device context.
        SelectObject(memory, previous);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, windowDc);
    return picture;
}
