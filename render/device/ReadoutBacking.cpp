#include "render/device/ReadoutBacking.h"

#include <windows.h>
#include <d3d9.h>
#include <wrl/client.h>

#include <iterator>

namespace {

struct BackingVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
constexpr DWORD BackingVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// The vertex colour and alpha alone, blended over the frame, no depth test.
struct RenderSetting {
    D3DRENDERSTATETYPE State;
    DWORD Value;
};
constexpr RenderSetting BackingRenderStates[] = {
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

struct StageSetting {
    D3DTEXTURESTAGESTATETYPE State;
    DWORD Value;
};
constexpr StageSetting BackingStageStates[] = {
    {D3DTSS_COLOROP, D3DTOP_SELECTARG1},
    {D3DTSS_COLORARG1, D3DTA_DIFFUSE},
    {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
    {D3DTSS_ALPHAARG1, D3DTA_DIFFUSE},
};

// Sets the backing's states for its lifetime and puts back what was there.
class BackingStates {
public:
    explicit BackingStates(IDirect3DDevice9* device) : Device(device) {
        for (size_t i = 0; i < std::size(BackingRenderStates); ++i) {
            Device->GetRenderState(BackingRenderStates[i].State, &Render[i]);
            Device->SetRenderState(BackingRenderStates[i].State, BackingRenderStates[i].Value);
        }
        for (size_t i = 0; i < std::size(BackingStageStates); ++i) {
            Device->GetTextureStageState(0, BackingStageStates[i].State, &Stage[i]);
            Device->SetTextureStageState(0, BackingStageStates[i].State, BackingStageStates[i].Value);
        }
        Device->GetFVF(&Fvf);
        Device->GetTexture(0, Texture.GetAddressOf());
        Device->GetVertexShader(VertexShader.GetAddressOf());
        Device->GetPixelShader(PixelShader.GetAddressOf());
        Device->SetFVF(BackingVertexFormat);
        Device->SetTexture(0, nullptr);
        Device->SetVertexShader(nullptr);
        Device->SetPixelShader(nullptr);
    }

    ~BackingStates() {
        for (size_t i = 0; i < std::size(BackingRenderStates); ++i)
            Device->SetRenderState(BackingRenderStates[i].State, Render[i]);
        for (size_t i = 0; i < std::size(BackingStageStates); ++i)
            Device->SetTextureStageState(0, BackingStageStates[i].State, Stage[i]);
        Device->SetFVF(Fvf);
        Device->SetTexture(0, Texture.Get());
        Device->SetVertexShader(VertexShader.Get());
        Device->SetPixelShader(PixelShader.Get());
    }

    BackingStates(const BackingStates&) = delete;
    BackingStates& operator=(const BackingStates&) = delete;

private:
    IDirect3DDevice9* Device;
    DWORD Render[std::size(BackingRenderStates)] = {};
    DWORD Stage[std::size(BackingStageStates)] = {};
    DWORD Fvf = 0;
    Microsoft::WRL::ComPtr<IDirect3DBaseTexture9> Texture;
    Microsoft::WRL::ComPtr<IDirect3DVertexShader9> VertexShader;
    Microsoft::WRL::ComPtr<IDirect3DPixelShader9> PixelShader;
};

}  // namespace

bool DrawReadoutBacking(IDirect3DDevice9* device, const IntRect& box, uint32_t colour) {
    if (device == nullptr || box.right <= box.left || box.bottom <= box.top) return false;
    // Pixel centres lie half a pixel in: the quad then covers box's pixels exactly.
    const float x0 = box.left - 0.5f, y0 = box.top - 0.5f, x1 = box.right - 0.5f, y1 = box.bottom - 0.5f;
    const BackingVertex quad[4] = {
        {x0, y0, 0, 1, colour}, {x1, y0, 0, 1, colour}, {x0, y1, 0, 1, colour}, {x1, y1, 0, 1, colour}};
    const BackingStates states(device);
    return SUCCEEDED(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(BackingVertex)));
}
