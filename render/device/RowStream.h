#pragma once
// One dynamic vertex buffer through which every line strip is drawn: the rows
// the picture cache draws, the oscilloscope's two strips, and the rows drawn
// straight when there is no cache. Strips are appended behind each other and the
// buffer is discarded when the next one does not fit, so a write never waits for
// a draw still queued. Default pool: made at every restore, released before every
// reset. Main thread. Windows only.

#include "render/core/RowGeometry.h"

#include <windows.h>
#include <d3d9.h>
#include <wrl/client.h>

#include <cstdint>

class CRowStream {
public:
    // A buffer for strips of up to `vertices` vertices (more room is kept, so
    // that several fit between discards). False when the device cannot make it.
    bool Create(IDirect3DDevice9* device, int32_t vertices);
    void Release();
    bool Made() const { return Buffer.Get() != nullptr; }

    // Copies the strip into the buffer and draws it (stream 0, the row vertex
    // format, which it sets). False when it could not be written; longer strips
    // than the buffer holds are not drawn.
    bool DrawStrip(const LineVertex* vertices, int32_t count);

private:
    IDirect3DDevice9* Device = nullptr;
    Microsoft::WRL::ComPtr<IDirect3DVertexBuffer9> Buffer;
    int32_t Capacity = 0;
    int32_t Next = 0;   // first free vertex
};
