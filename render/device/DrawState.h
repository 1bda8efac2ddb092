#pragma once
// The device state the line strips change (the vertex format and stream 0),
// saved when the scope begins and put back when it ends, so that what is drawn
// next (the text, or the caller's own drawing) finds the device as it was. A
// null device saves and restores nothing. Main thread; Windows only.

#include <windows.h>
#include <d3d9.h>
#include <wrl/client.h>

class StripStateScope {
public:
    explicit StripStateScope(IDirect3DDevice9* device) : Device(device) {
        if (!Device) return;
        Device->GetFVF(&Fvf);
        Device->GetStreamSource(0, Stream.GetAddressOf(), &Offset, &Stride);
    }
    ~StripStateScope() {
        if (!Device) return;
        Device->SetStreamSource(0, Stream.Get(), Offset, Stride);
        Device->SetFVF(Fvf);
    }
    StripStateScope(const StripStateScope&) = delete;
    StripStateScope& operator=(const StripStateScope&) = delete;

private:
    IDirect3DDevice9* Device;
    DWORD Fvf = 0;
    Microsoft::WRL::ComPtr<IDirect3DVertexBuffer9> Stream;
    UINT Offset = 0;
    UINT Stride = 0;
};
