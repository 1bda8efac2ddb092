#include "render/device/ReadoutBacking.h"

#include "render/draw/DrawStateScope.h"

#include <windows.h>
#include <d3d9.h>

namespace {

struct BackingVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
constexpr DWORD BackingVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// The vertex colour and alpha alone, blended over the frame, no depth test.
constexpr StageSetting BackingStageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_SELECTARG1},
    {0, D3DTSS_COLORARG1, D3DTA_DIFFUSE},
    {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
    {0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE},
};

// Set for the backing's lifetime on the device and put back after; no texture.
constexpr DrawStates BackingStates{BlendedOverFrame, BackingStageStates, {}, BackingVertexFormat, false, true};

}  // namespace

bool DrawReadoutBacking(IDirect3DDevice9* device, const IntRect& box, uint32_t colour) {
    const ColouredBox backing{box, colour};
    return DrawColouredBoxes(device, &backing, 1);
}

bool DrawColouredBoxes(IDirect3DDevice9* device, const ColouredBox* boxes, size_t count) {
    if (device == nullptr || boxes == nullptr) return false;
    BackingVertex triangles[6 * MaxColouredBoxes];
    UINT drawn = 0;
    for (size_t i = 0; i < count && i < MaxColouredBoxes; ++i) {
        const IntRect& box = boxes[i].Box;
        if (box.right <= box.left || box.bottom <= box.top) continue;
        // Pixel centres lie half a pixel in: the quad then covers box's pixels exactly.
        const float x0 = box.left - 0.5f, y0 = box.top - 0.5f, x1 = box.right - 0.5f, y1 = box.bottom - 0.5f;
        const D3DCOLOR colour = boxes[i].Colour;
        BackingVertex* t = triangles + 6 * drawn++;
        t[0] = {x0, y0, 0, 1, colour};
        t[1] = {x1, y0, 0, 1, colour};
        t[2] = {x0, y1, 0, 1, colour};
        t[3] = {x1, y0, 0, 1, colour};
        t[4] = {x1, y1, 0, 1, colour};
        t[5] = {x0, y1, 0, 1, colour};
    }
    if (drawn == 0) return false;
    const CDrawStateScope<BackingStates> states(device);
    return SUCCEEDED(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2 * drawn, triangles, sizeof(BackingVertex)));
}
