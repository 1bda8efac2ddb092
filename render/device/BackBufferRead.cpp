/*
 * Copies the device's back buffer through a system-memory surface into a picture of 0x00RRGGBB
 * pixels. The format is checked before anything is copied, since the row conversion knows just one
 * 16-bit layout and takes every other format as 32-bit.
 */
#include "render/device/BackBufferRead.h"

#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace {

// 5 or 6 bits widened to 8, the top bits repeated below so white stays white.
uint32_t Widen(uint32_t value, int bits) { return (value << (8 - bits)) | (value >> (2 * bits - 8)); }

// Full red, 0xF800, has the five-bit value 31, which widens to 248 | 7 = 255 and gives 0xFF0000.
uint32_t FromR5G6B5(uint16_t pixel) {
    return Widen((pixel >> 11) & 0x1Fu, 5) << 16 | Widen((pixel >> 5) & 0x3Fu, 6) << 8 | Widen(pixel & 0x1Fu, 5);
}

bool CopyRows(const D3DLOCKED_RECT& locked, D3DFORMAT format, PictureBits& picture) {
    const auto* base = static_cast<const uint8_t*>(locked.pBits);
    for (int32_t y = 0; y < picture.Height; ++y) {
        // Rows are stepped by Pitch, in bytes, because the surface may pad each row beyond its
        // visible pixels.
        const uint8_t* row = base + static_cast<ptrdiff_t>(y) * locked.Pitch;
        uint32_t* out = picture.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.Width);
        for (int32_t x = 0; x < picture.Width; ++x) {
            if (format == D3DFMT_R5G6B5)
                out[x] = FromR5G6B5(reinterpret_cast<const uint16_t*>(row)[x]);
            else
                out[x] = reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFFu;
        }
    }
    return true;
}

bool Readable(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_R5G6B5;
}

}  // namespace

bool ReadBackBuffer(IDirect3DDevice9* device, PictureBits& picture) {
    ComPtr<IDirect3DSurface9> back;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) return false;
    D3DSURFACE_DESC desc{};
    if (FAILED(back->GetDesc(&desc)) || !Readable(desc.Format)) return false;
    ComPtr<IDirect3DSurface9> copy;
    if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                   nullptr)))
        return false;
    if (FAILED(device->GetRenderTargetData(back.Get(), copy.Get()))) return false;
    D3DLOCKED_RECT locked{};
    if (FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return false;
    // The picture is first touched here, after the last step that returns false, so those failures
    // leave the caller's picture as it was.
    picture.Width = static_cast<int32_t>(desc.Width);
    picture.Height = static_cast<int32_t>(desc.Height);
    picture.Pixels.assign(static_cast<size_t>(desc.Width) * desc.Height, 0);
    CopyRows(locked, desc.Format, picture);
    copy->UnlockRect();
    return true;
}
