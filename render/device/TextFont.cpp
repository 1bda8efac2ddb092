/*
 * Draws single lines of text as textured quads. Create has Build render the glyphs with GDI into a
 * bitmap, and UploadAtlas turns that into a texture whose alpha is the glyph coverage. DrawTextA
 * then walks the text, clips a quad for each glyph and appends it to Line, drawn at once, or to
 * Batch between BeginBatch and EndBatch. Both lists end in Draw, which sets the device states
 * through TextStates and puts them back.
 */
#include "render/device/TextFont.h"

#include "state/UniqueHandle.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr int GlyphCount = CTextFont::LastGlyph - CTextFont::FirstGlyph + 1;
// Fixed; Build lets the height grow with the number of glyph rows.
constexpr int AtlasWidthPixels = 512;
// Blank pixels around each glyph's black box: room for the edge of smoothed
// glyphs, and no bleeding between neighbours in the atlas.
constexpr int Margin = 1;

using TextVertex = CTextFont::Vertex;
// Must match the order of the fields in Vertex. XYZRHW marks positions as finished screen pixels,
// so no transform is applied.
constexpr DWORD TextVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The smallest power of two not below value: 126 gives 128, 128 stays, and 1 or less gives 1.
int NextPowerOfTwo(int value) {
    int result = 1;
    while (result < value) result *= 2;
    return result;
}

// The states the text needs: glyph coverage from the texture's alpha, colour
// from the vertices, blended over the frame, no depth test.
struct RenderSetting {
    D3DRENDERSTATETYPE State;
    DWORD Value;
};
// Set outright, since other drawing may have left any of these different. 0xF writes all four
// colour channels.
constexpr RenderSetting TextRenderStates[] = {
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
    DWORD Stage;
    D3DTEXTURESTAGESTATETYPE State;
    DWORD Value;
};
// Colour comes from the vertex alone and alpha is coverage times the vertex's alpha: 128 and 128
// of 255 give about 64. Disabling stage 1 ends the blending chain there.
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

struct SamplerSetting {
    D3DSAMPLERSTATETYPE State;
    DWORD Value;
};
// Texels map one to one onto pixels, so point sampling copies the glyphs exactly.
constexpr SamplerSetting TextSamplerStates[] = {
    {D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
    {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
    {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
};

// Sets the text's states for its lifetime and puts back what was there before,
// so the line drawing that follows sees the device exactly as it left it.
class TextStates {
public:
    // Reads each state just before overwriting it and stores it under the same index as its table
    // entry, which is how the destructor finds it again.
    TextStates(IDirect3DDevice9* device, IDirect3DTexture9* texture) : Device(device) {
        for (size_t i = 0; i < std::size(TextRenderStates); ++i) {
            Device->GetRenderState(TextRenderStates[i].State, &Render[i]);
            Device->SetRenderState(TextRenderStates[i].State, TextRenderStates[i].Value);
        }
        for (size_t i = 0; i < std::size(TextStageStates); ++i) {
            const StageSetting& s = TextStageStates[i];
            Device->GetTextureStageState(s.Stage, s.State, &Stage[i]);
            Device->SetTextureStageState(s.Stage, s.State, s.Value);
        }
        for (size_t i = 0; i < std::size(TextSamplerStates); ++i) {
            Device->GetSamplerState(0, TextSamplerStates[i].State, &Sampler[i]);
            Device->SetSamplerState(0, TextSamplerStates[i].State, TextSamplerStates[i].Value);
        }
        Device->GetFVF(&Fvf);
        // The getters add a reference, so the objects bound before stay alive while the text's are
        // in their place.
        Device->GetTexture(0, Texture.GetAddressOf());
        Device->GetVertexShader(VertexShader.GetAddressOf());
        Device->GetPixelShader(PixelShader.GetAddressOf());
        Device->SetFVF(TextVertexFormat);
        Device->SetTexture(0, texture);
        // A shader left bound would replace the fixed-function stages set above.
        Device->SetVertexShader(nullptr);
        Device->SetPixelShader(nullptr);
    }

    ~TextStates() {
        for (size_t i = 0; i < std::size(TextRenderStates); ++i)
            Device->SetRenderState(TextRenderStates[i].State, Render[i]);
        for (size_t i = 0; i < std::size(TextStageStates); ++i)
            Device->SetTextureStageState(TextStageStates[i].Stage, TextStageStates[i].State, Stage[i]);
        for (size_t i = 0; i < std::size(TextSamplerStates); ++i)
            Device->SetSamplerState(0, TextSamplerStates[i].State, Sampler[i]);
        Device->SetFVF(Fvf);
        // Null when nothing was bound before, which unbinds the atlas again.
        Device->SetTexture(0, Texture.Get());
        Device->SetVertexShader(VertexShader.Get());
        Device->SetPixelShader(PixelShader.Get());
    }

    TextStates(const TextStates&) = delete;
    TextStates& operator=(const TextStates&) = delete;

private:
    IDirect3DDevice9* Device;
    // Sized by the tables, so a state added to one is saved and restored without further changes.
    DWORD Render[std::size(TextRenderStates)] = {};
    DWORD Stage[std::size(TextStageStates)] = {};
    DWORD Sampler[std::size(TextSamplerStates)] = {};
    DWORD Fvf = 0;
    Microsoft::WRL::ComPtr<IDirect3DBaseTexture9> Texture;
    Microsoft::WRL::ComPtr<IDirect3DVertexShader9> VertexShader;
    Microsoft::WRL::ComPtr<IDirect3DPixelShader9> PixelShader;
};

// The glyphs' widths; fonts without ABC widths (raster fonts) have no overhang.
bool ReadWidths(HDC dc, ABC* widths) {
    // This call succeeds for TrueType fonts only; others go on to the plain widths below.
    if (GetCharABCWidthsA(dc, CTextFont::FirstGlyph, CTextFont::LastGlyph, widths)) return true;
    INT plain[GlyphCount];
    if (!GetCharWidth32A(dc, CTextFont::FirstGlyph, CTextFont::LastGlyph, plain)) return false;
    // The whole advance counts as the black box, with no space before or after it.
    for (int i = 0; i < GlyphCount; ++i) widths[i] = {0, static_cast<UINT>(std::max(plain[i], 0)), 0};
    return true;
}

// White glyphs drawn by GDI on black; the brightest channel is the coverage
// (smoothed text may differ per channel).
void StoreCoverage(const uint32_t* pixels, int width, int height, D3DLOCKED_RECT& target) {
    for (int y = 0; y < height; ++y) {
        // Rows are found by Pitch, which can be larger than width times four.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(target.pBits) +
                                                static_cast<size_t>(y) * target.Pitch);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            // A pixel 0x00408020 has the channels 40, 80 and 20, so coverage is 80 and the texel
            // becomes 0x80FFFFFF.
            const uint32_t coverage = std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF});
            row[x] = (coverage << 24) | 0x00FFFFFF;
        }
    }
}

// The default pool cannot be written directly: fill a system-memory copy and
// let the device move it over.
Microsoft::WRL::ComPtr<IDirect3DTexture9> UploadAtlas(IDirect3DDevice9* device, const uint32_t* pixels,
                                                       int width, int height) {
    // Null on any failure; the staging copy is released on return either way. Both textures need
    // the same size, format and level count for UpdateTexture.
    Microsoft::WRL::ComPtr<IDirect3DTexture9> staging;
    if (FAILED(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                     staging.GetAddressOf(), nullptr)))
        return nullptr;
    D3DLOCKED_RECT locked{};
    if (FAILED(staging->LockRect(0, &locked, nullptr, 0))) return nullptr;
    StoreCoverage(pixels, width, height, locked);
    staging->UnlockRect(0);

    Microsoft::WRL::ComPtr<IDirect3DTexture9> texture;
    if (FAILED(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     texture.GetAddressOf(), nullptr)) ||
        FAILED(device->UpdateTexture(staging.Get(), texture.Get())))
        return nullptr;
    return texture;
}

// One pixel-aligned rectangle of the screen with the atlas rectangle it shows.
struct Quad {
    int Left, Top, Right, Bottom;   // screen pixels, right and bottom exclusive
    int AtlasX, AtlasY;             // atlas pixel under (Left, Top)
};

struct ClipBox {
    // The defaults clip nothing, so DrawTextA can limit the two directions separately.
    int Left = INT_MIN, Top = INT_MIN, Right = INT_MAX, Bottom = INT_MAX;
};

// Cuts the quad to the box and moves its atlas corner along, so the visible part keeps its own
// texels: a quad from 10 to 20 cut at 13 with AtlasX 100 now starts at 13 and reads from 103.
// False, with the quad unchanged, when nothing is left.
bool ClipQuad(Quad& quad, const ClipBox& clip) {
    const int left = std::max(quad.Left, clip.Left), top = std::max(quad.Top, clip.Top);
    const int right = std::min(quad.Right, clip.Right), bottom = std::min(quad.Bottom, clip.Bottom);
    if (left >= right || top >= bottom) return false;
    // Has to come before quad is overwritten, as it needs the uncut Left.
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
    // Quad and atlas rectangle have the same size, so the far edge follows from the screen width:
    // 8 pixels at AtlasX 64 in a 512-wide atlas run from 0.125 to 0.140625.
    const float u1 = (q.AtlasX + q.Right - q.Left) / atlasWidth;
    const float v1 = (q.AtlasY + q.Bottom - q.Top) / atlasHeight;
    const TextVertex a{x0, y0, 0, 1, colour, u0, v0}, b{x1, y0, 0, 1, colour, u1, v0};
    const TextVertex c{x0, y1, 0, 1, colour, u0, v1}, d{x1, y1, 0, 1, colour, u1, v1};
    // The two triangles share the edge from b to c; culling is off, so their winding does not
    // matter.
    out.insert(out.end(), {a, b, c, c, b, d});
}

}  // namespace

// The caller owns the result, which is null on failure. The font is used only during this call, to
// fill the atlas, and is not kept.
CTextFont* CTextFont::Create(IDirect3DDevice9* device, HFONT font) {
    if (!device || !font) return nullptr;
    CTextFont* result = new CTextFont;
    if (!result->Build(device, font)) {
        delete result;
        return nullptr;
    }
    return result;
}

CTextFont::~CTextFont() = default;

bool CTextFont::Build(IDirect3DDevice9* device, HFONT font) {
    // A memory DC, needed only while the atlas is built. It is declared before the bitmap and so
    // outlives it.
    const UniqueHandle<HDC, &DeleteDC> owned(CreateCompatibleDC(nullptr));
    const HDC dc = owned.get();
    if (!dc) return false;
    HGDIOBJ previousFont = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    ABC widths[GlyphCount];
    // When either fails, ok skips the layout and the bitmap, Texture stays empty and the function
    // returns false.
    bool ok = GetTextMetricsA(dc, &metrics) && ReadWidths(dc, widths);

    // Lay the cells out in rows across the atlas.
    Height = metrics.tmHeight;
    const int cellHeight = Height + 2 * Margin;
    int x = 0, y = 0;
    for (int i = 0; ok && i < GlyphCount; ++i) {
        // A cell holds the black box and its margins, not the spacing. With A 1, B 7 and C 1 it is
        // 9 wide, OffsetX is 0 and the advance is 9.
        const int cellWidth = static_cast<int>(widths[i].abcB) + 2 * Margin;
        // At x 505 a cell of 9 would end at 514, beyond 512, so it opens a new row.
        if (x + cellWidth > AtlasWidthPixels) {
            x = 0;
            y += cellHeight;
        }
        // A and C are negative for glyphs that overhang their neighbours; the cast keeps the
        // unsigned B from turning the sum unsigned.
        const int advance = widths[i].abcA + static_cast<int>(widths[i].abcB) + widths[i].abcC;
        Glyphs[i] = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(cellWidth),
                     static_cast<int16_t>(widths[i].abcA - Margin), static_cast<int16_t>(advance)};
        x += cellWidth;
    }
    AtlasWidth = AtlasWidthPixels;
    // y is the top of the last row: at 108 with cells 18 high, 126 pixels are used and the atlas
    // gets 128.
    AtlasHeight = NextPowerOfTwo(y + cellHeight);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = AtlasWidth;
    info.bmiHeader.biHeight = -AtlasHeight;   // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const UniqueHandle<HBITMAP, &DeleteObject> bitmap(
        ok ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr);
    if (bitmap && bits) {
        HGDIOBJ previousBitmap = SelectObject(dc, bitmap.get());
        // Black means no coverage, so margins and unused space stay fully transparent.
        std::memset(bits, 0, static_cast<size_t>(AtlasWidth) * AtlasHeight * 4);
        SetTextColor(dc, RGB(255, 255, 255));
        // Without a filled background a glyph cannot blank out parts of the cells beside it.
        SetBkMode(dc, TRANSPARENT);
        SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        for (int i = 0; i < GlyphCount; ++i) {
            const char character = static_cast<char>(FirstGlyph + i);
            // GDI starts the black box A pixels right of the given point. For AtlasX 100 and A 3,
            // OffsetX is 2, the point is 98 and the box begins at 101, one margin inside its cell.
            TextOutA(dc, Glyphs[i].AtlasX - Glyphs[i].OffsetX, Glyphs[i].AtlasY + Margin, &character, 1);
        }
        // GDI may hold drawing calls back; they must be finished before the bitmap's memory is
        // read directly.
        GdiFlush();
        Texture = UploadAtlas(device, static_cast<const uint32_t*>(bits), AtlasWidth, AtlasHeight);
        // A bitmap still selected into a DC cannot be deleted, so the old one goes back before the
        // handle is destroyed.
        SelectObject(dc, previousBitmap);
    }
    SelectObject(dc, previousFont);

    Device = device;
    return Texture.Get() != nullptr;
}

// Null for characters outside the atlas, which the callers skip. The unsigned parameter keeps
// codes above 127 from becoming negative.
const CTextFont::Glyph* CTextFont::GlyphOf(unsigned char character) const {
    if (character < FirstGlyph || character > LastGlyph) return nullptr;
    return &Glyphs[character - FirstGlyph];
}

// A negative length means the text ends at its null. Characters without a glyph add nothing, just
// as DrawTextA skips them, so measured and drawn widths agree.
int CTextFont::TextWidth(const char* text, int length) const {
    if (!text) return 0;
    const size_t count = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    int width = 0;
    for (size_t i = 0; i < count; ++i)
        if (const Glyph* glyph = GlyphOf(static_cast<unsigned char>(text[i]))) width += glyph->Advance;
    return width;
}

// Draws one line from the rectangle's top and returns the line height, also when everything was
// clipped away. Of the format flags, DT_CENTER, DT_RIGHT and DT_NOCLIP are looked at; line breaks
// and vertical placement are not handled.
int CTextFont::DrawTextA(const char* text, int length, const RECT* rect, DWORD format,
                         D3DCOLOR colour) {
    if (!text || !rect) return 0;
    const size_t count = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    const int width = TextWidth(text, static_cast<int>(count));

    int pen = rect->left;
    // A width of 40 in a rectangle from 0 to 100 starts at 30. Wider text starts left of the
    // rectangle, and the clip box cuts both ends.
    if (format & DT_CENTER) pen = rect->left + (rect->right - rect->left - width) / 2;
    else if (format & DT_RIGHT) pen = rect->right - width;

    ClipBox clip;
    if (!(format & DT_NOCLIP)) {
        // A rectangle with no width does not clip sideways, nor one with no height vertically, so
        // giving just a position is enough to draw.
        if (rect->right > rect->left) clip.Left = rect->left, clip.Right = rect->right;
        if (rect->bottom > rect->top) clip.Top = rect->top, clip.Bottom = rect->bottom;
    }

    // Line is a member so that its memory is reused from one call to the next.
    std::vector<TextVertex>& vertices = Batching ? Batch : Line;
    if (!Batching) vertices.clear();
    for (size_t i = 0; i < count; ++i) {
        const Glyph* glyph = GlyphOf(static_cast<unsigned char>(text[i]));
        if (!glyph) continue;
        // The quad is the whole cell, margins included, hence one margin above the rectangle's top
        // and one below the line height.
        Quad quad{pen + glyph->OffsetX, static_cast<int>(rect->top) - Margin,
                  pen + glyph->OffsetX + glyph->CellWidth, static_cast<int>(rect->top) + Height + Margin,
                  glyph->AtlasX, glyph->AtlasY};
        if (ClipQuad(quad, clip))
            AppendQuad(vertices, quad, colour, static_cast<float>(AtlasWidth),
                       static_cast<float>(AtlasHeight));
        // Advances even when the quad was clipped away, or the glyphs after it would shift.
        pen += glyph->Advance;
    }
    if (!Batching) Draw(vertices);
    return Height;
}

// Until EndBatch, DrawTextA only collects quads. Anything left from a batch that was not ended is
// dropped.
void CTextFont::BeginBatch() {
    Batch.clear();
    Batching = true;
}

// Draws the collected quads in one call, in the order they were added, and tells whether there
// were any.
bool CTextFont::EndBatch() {
    Batching = false;
    const bool drawn = !Batch.empty();
    Draw(Batch);
    Batch.clear();
    return drawn;
}

void CTextFont::Draw(const std::vector<Vertex>& vertices) {
    // Returns before TextStates is made, so empty text costs no state changes.
    if (vertices.empty()) return;
    const TextStates states(Device, Texture.Get());
    // Three vertices make a triangle. The call reads them from memory and leaves stream 0 without
    // a buffer; CRowStream::DrawStrip binds its own for each strip.
    Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3), vertices.data(),
                            sizeof(TextVertex));
}
