#pragma once
// The device state one kind of drawing needs, as a table (DrawStates), and the
// scope that sets it: what the table names is read when the scope begins, set
// for as long as it lasts and put back when it ends, so that what is drawn next
// finds the device as it was. The strips, the text and the readout's backing
// each name their table once. A null device saves and sets nothing. Main
// thread; Windows only.

#include <windows.h>
#include <d3d9.h>
#include <wrl/client.h>

#include <array>
#include <cstddef>
#include <span>

struct RenderSetting {
    D3DRENDERSTATETYPE State;
    DWORD Value;
};
struct StageSetting {
    DWORD Stage;
    D3DTEXTURESTAGESTATETYPE State;
    DWORD Value;
};
// Sampler 0's.
struct SamplerSetting {
    D3DSAMPLERSTATETYPE State;
    DWORD Value;
};

struct DrawStates {
    std::span<const RenderSetting> Render;
    std::span<const StageSetting> Stages;
    std::span<const SamplerSetting> Samplers;
    // The vertex format while the scope lasts; 0 leaves the one found (the
    // strips set their own per buffer), which is put back all the same.
    DWORD VertexFormat = 0;
    // Stream 0, kept for the strips, which bind their own buffers to it.
    bool KeepsStream = false;
    // The fixed pipeline with the scope's texture on stage 0: no shaders.
    bool FixedPipeline = false;
};

// Alpha blended over the frame with no depth test: the states of the text and
// of the readout's backing alike.
inline constexpr RenderSetting BlendedOverFrame[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_SCISSORTESTENABLE, FALSE},
    {D3DRS_COLORWRITEENABLE, 0xF},
};

// The line strips bind their own vertex format and buffers to stream 0; what
// they found there is put back for the text drawn after them.
inline constexpr DrawStates StripStates{{}, {}, {}, 0, true, false};

// Table is a constant, so that what the scope saves fits in arrays of its size.
template <const DrawStates& Table>
class CDrawStateScope {
public:
    explicit CDrawStateScope(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture = nullptr)
        : Device(device) {
        if (!Device) return;
        for (size_t i = 0; i < Table.Render.size(); ++i) {
            Device->GetRenderState(Table.Render[i].State, &Render[i]);
            Device->SetRenderState(Table.Render[i].State, Table.Render[i].Value);
        }
        for (size_t i = 0; i < Table.Stages.size(); ++i) {
            const StageSetting& s = Table.Stages[i];
            Device->GetTextureStageState(s.Stage, s.State, &Stage[i]);
            Device->SetTextureStageState(s.Stage, s.State, s.Value);
        }
        for (size_t i = 0; i < Table.Samplers.size(); ++i) {
            Device->GetSamplerState(0, Table.Samplers[i].State, &Sampler[i]);
            Device->SetSamplerState(0, Table.Samplers[i].State, Table.Samplers[i].Value);
        }
        Device->GetFVF(&Fvf);
        if (Table.KeepsStream) Device->GetStreamSource(0, Stream.GetAddressOf(), &Offset, &Stride);
        if (Table.FixedPipeline) SetFixedPipeline(texture);
        if (Table.VertexFormat != 0) Device->SetFVF(Table.VertexFormat);
    }

    ~CDrawStateScope() {
        if (!Device) return;
        for (size_t i = 0; i < Table.Render.size(); ++i) Device->SetRenderState(Table.Render[i].State, Render[i]);
        for (size_t i = 0; i < Table.Stages.size(); ++i)
            Device->SetTextureStageState(Table.Stages[i].Stage, Table.Stages[i].State, Stage[i]);
        for (size_t i = 0; i < Table.Samplers.size(); ++i)
            Device->SetSamplerState(0, Table.Samplers[i].State, Sampler[i]);
        if (Table.KeepsStream) Device->SetStreamSource(0, Stream.Get(), Offset, Stride);
        Device->SetFVF(Fvf);
        if (!Table.FixedPipeline) return;
        Device->SetTexture(0, Texture.Get());
        Device->SetVertexShader(VertexShader.Get());
        Device->SetPixelShader(PixelShader.Get());
    }

    CDrawStateScope(const CDrawStateScope&) = delete;
    CDrawStateScope& operator=(const CDrawStateScope&) = delete;

private:
    void SetFixedPipeline(IDirect3DBaseTexture9* texture) {
        Device->GetTexture(0, Texture.GetAddressOf());
        Device->GetVertexShader(VertexShader.GetAddressOf());
        Device->GetPixelShader(PixelShader.GetAddressOf());
        Device->SetTexture(0, texture);
        Device->SetVertexShader(nullptr);
        Device->SetPixelShader(nullptr);
    }

    IDirect3DDevice9* const Device;
    std::array<DWORD, Table.Render.size()> Render{};
    std::array<DWORD, Table.Stages.size()> Stage{};
    std::array<DWORD, Table.Samplers.size()> Sampler{};
    DWORD Fvf = 0;
    Microsoft::WRL::ComPtr<IDirect3DVertexBuffer9> Stream;
    UINT Offset = 0;
    UINT Stride = 0;
    Microsoft::WRL::ComPtr<IDirect3DBaseTexture9> Texture;
    Microsoft::WRL::ComPtr<IDirect3DVertexShader9> VertexShader;
    Microsoft::WRL::ComPtr<IDirect3DPixelShader9> PixelShader;
};
