/*
 * Appends line strips to one dynamic vertex buffer and draws each from where it was written.
 * Create has to succeed first; DrawStrip then moves Next past each strip and starts the buffer
 * over when one does not fit.
 */
#include "render/device/RowStream.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD RowVertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr DWORD StreamUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
constexpr int32_t MinimumCapacity = 32768;
constexpr int32_t StripsBetweenDiscards = 8;

}  // namespace

bool CRowStream::Create(IDirect3DDevice9* device, int32_t vertices) {
    Release();
    if (!device || vertices < 2) return false;
    // Strips of 5000 vertices get room for 40000; strips of 1000 get the minimum.
    const int32_t capacity = std::max(MinimumCapacity, vertices * StripsBetweenDiscards);
    if (FAILED(device->CreateVertexBuffer(static_cast<UINT>(capacity) * sizeof(LineVertex), StreamUsage,
                                          RowVertexFormat, D3DPOOL_DEFAULT, Buffer.GetAddressOf(), nullptr)))
        return false;
    Device = device;
    Capacity = capacity;
    Next = capacity;   // the first write discards
    return true;
}

void CRowStream::Release() {
    Buffer.Reset();
    Device = nullptr;
    Capacity = Next = 0;
}

bool CRowStream::DrawStrip(const LineVertex* vertices, int32_t count) {
    if (!Buffer || count < 2 || count > Capacity) return false;
    DWORD flags = D3DLOCK_NOOVERWRITE;
    // NOOVERWRITE promises not to touch vertices of queued draws, which holds because Next only
    // moves forward. DISCARD hands out fresh memory, so writing may restart at 0.
    if (Next + count > Capacity) {
        flags = D3DLOCK_DISCARD;
        Next = 0;
    }
    const UINT bytes = static_cast<UINT>(count) * sizeof(LineVertex);
    void* data = nullptr;
    if (FAILED(Buffer->Lock(static_cast<UINT>(Next) * sizeof(LineVertex), bytes, &data, flags)) || !data)
        return false;
    std::memcpy(data, vertices, bytes);
    Buffer->Unlock();
    Device->SetFVF(RowVertexFormat);
    Device->SetStreamSource(0, Buffer.Get(), 0, sizeof(LineVertex));
    // A strip of n vertices makes n - 1 lines.
    Device->DrawPrimitive(D3DPT_LINESTRIP, static_cast<UINT>(Next), static_cast<UINT>(count - 1));
    Next += count;
    return true;
}
