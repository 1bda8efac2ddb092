#include "render/text/TextFont.h"

#include "render/draw/DrawStateScope.h"
#include "render/text/GlyphAtlas.h"
#include "settings/Utf16Text.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {


using TextVertex = CTextFont::Vertex;
constexpr DWORD TextVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The states the text needs: glyph coverage from the texture's alpha, colour
// from the vertices, blended over the frame, no depth test.

constexpr StageSetting TextStageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_SELECTARG2},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_TEXCOORDINDEX, 0},
    {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};

// Texels map one to one onto pixels, so point sampling copies the glyphs exactly.
constexpr SamplerSetting TextSamplerStates[] = {
    {D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
    {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
    {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
};

// Set for the text's lifetime on the device and put back after, so the line
// drawing that follows sees the device exactly as it left it.
constexpr DrawStates TextStates{BlendedOverFrame, TextStageStates, TextSamplerStates, TextVertexFormat, false, true};

// One pixel-aligned rectangle of the screen with the atlas rectangle it shows.
struct Quad {
    int Left, Top, Right, Bottom;   // screen pixels, right and bottom exclusive
    int AtlasX, AtlasY;             // atlas pixel under (Left, Top)
};

struct ClipBox {
    int Left = INT_MIN, Top = INT_MIN, Right = INT_MAX, Bottom = INT_MAX;
};

bool ClipQuad(Quad& quad, const ClipBox& clip) {
    const int left = std::max(quad.Left, clip.Left), top = std::max(quad.Top, clip.Top);
    const int right = std::min(quad.Right, clip.Right), bottom = std::min(quad.Bottom, clip.Bottom);
    if (left >= right || top >= bottom) return false;
    quad.AtlasX += left - quad.Left;
    quad.AtlasY += top - quad.Top;
    quad = {left, top, right, bottom, quad.AtlasX, quad.AtlasY};
    return true;
}

// Two triangles; the half-pixel shift puts texel centres on pixel centres.
void AppendQuad(std::vector<TextVertex>& out, const Quad& q, D3DCOLOR colour, float atlasWidth,
                float atlasHeight) {
    const float x0 = q.Left - 0.5f, y0 = q.Top - 0.5f, x1 = q.Right - 0.5f, y1 = q.Bottom - 0.5f;
    const float u0 = q.AtlasX / atlasWidth, v0 = q.AtlasY / atlasHeight;
    const float u1 = (q.AtlasX + q.Right - q.Left) / atlasWidth;
    const float v1 = (q.AtlasY + q.Bottom - q.Top) / atlasHeight;
    const TextVertex a{x0, y0, 0, 1, colour, u0, v0}, b{x1, y0, 0, 1, colour, u1, v0};
    const TextVertex c{x0, y1, 0, 1, colour, u0, v1}, d{x1, y1, 0, 1, colour, u1, v1};
    out.insert(out.end(), {a, b, c, c, b, d});
}

}  // namespace

CTextFont* CTextFont::Create(IDirect3DDevice9* device, HFONT font) {
    LOGFONTW description{};
    if (!device || !font || !GetObjectW(font, sizeof(description), &description)) return nullptr;
    std::unique_ptr<CGlyphAtlas> atlas = CGlyphAtlas::Create(device, description);
    if (!atlas) return nullptr;
    CTextFont* result = new CTextFont;
    result->Device = device;
    result->Atlas = std::move(atlas);
    return result;
}

CTextFont::~CTextFont() = default;

int CTextFont::LineHeight() const { return Atlas->LineHeight(); }

int CTextFont::TextWidth(std::string_view text) {
    int width = 0;
    for (size_t at = 0; at < text.size();)
        if (const CGlyphAtlas::Glyph* glyph = Atlas->Find(NextCharacter(text, at))) width += glyph->Advance;
    return width;
}

int CTextFont::DrawLine(std::string_view text, const RECT& rect, DWORD format, D3DCOLOR colour) {
    const int width = TextWidth(text);
    int pen = rect.left;
    if (format & DT_CENTER) pen = rect.left + (rect.right - rect.left - width) / 2;
    else if (format & DT_RIGHT) pen = rect.right - width;

    ClipBox clip;
    if (!(format & DT_NOCLIP)) {
        if (rect.right > rect.left) clip.Left = rect.left, clip.Right = rect.right;
        if (rect.bottom > rect.top) clip.Top = rect.top, clip.Bottom = rect.bottom;
    }

    std::vector<TextVertex>& vertices = Batching ? Batch : Line;
    if (!Batching) vertices.clear();
    const int margin = CGlyphAtlas::Margin;
    const auto side = static_cast<float>(Atlas->Width());
    for (size_t at = 0; at < text.size();) {
        CGlyphAtlas::Glyph* glyph = Atlas->Find(NextCharacter(text, at));
        if (!glyph) continue;
        bool placed = Atlas->InAtlas(*glyph) || Atlas->Place(*glyph);
        if (!placed) {
            // A full atlas: what was collected shows the cells as they are, so
            // it is drawn before they are given up.
            Draw(vertices);
            vertices.clear();
            Atlas->Empty();
            placed = Atlas->Place(*glyph);
        }
        Quad quad{pen + glyph->OffsetX, static_cast<int>(rect.top) - margin,
                  pen + glyph->OffsetX + glyph->CellWidth, static_cast<int>(rect.top) + LineHeight() + margin,
                  glyph->AtlasX, glyph->AtlasY};
        if (placed && ClipQuad(quad, clip)) AppendQuad(vertices, quad, colour, side, side);
        pen += glyph->Advance;
    }
    if (!Batching) Draw(vertices);
    return LineHeight();
}

void CTextFont::BeginBatch() {
    Batch.clear();
    Batching = true;
    BatchDrew = false;
}

bool CTextFont::EndBatch() {
    Batching = false;
    const bool drawn = BatchDrew || !Batch.empty();
    Draw(Batch);
    Batch.clear();
    return drawn;
}

void CTextFont::Draw(std::vector<Vertex>& vertices) {
    if (vertices.empty()) return;
    Atlas->Upload();
    const CDrawStateScope<TextStates> states(Device, Atlas->Texture());
    Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3), vertices.data(),
                            sizeof(TextVertex));
    if (Batching) BatchDrew = true;
}
