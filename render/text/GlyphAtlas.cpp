/*
 * Turns characters into cells of a texture. Find measures a character once and remembers it; Place
 * then draws it with GDI into a one-row strip and copies the strip's cell to the system-memory
 * texture, and Upload passes the changes to the texture that is sampled. A glyph counts as present
 * while its Filling equals the atlas's own, so Empty can drop every cell by raising one number.
 * Callers find a glyph, place it if it is not in the atlas, and upload before drawing.
 */
#include "render/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace {

int NextPowerOfTwo(int value) {
    // Starts at 1, so zero or less also gives 1; 576 gives 1024.
    int result = 1;
    while (result < value) result *= 2;
    return result;
}

// Room for 32 rows of cells, whatever the DPI: several thousand glyphs at 96 DPI.
constexpr int RowsOfCells = 32;
constexpr int SmallestSide = 256;
constexpr int LargestSide = 4096;

bool IsControl(char32_t character) {
    return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

// The glyph's widths in the face selected into dc; a face without ABC widths
// has no overhang.
ABC WidthsOf(HDC dc, WORD index) {
    ABC widths{};
    if (GetCharABCWidthsI(dc, index, 1, nullptr, &widths)) return widths;
    SIZE size{};
    GetTextExtentPointI(dc, &index, 1, &size);
    return ABC{0, static_cast<UINT>(std::max<LONG>(size.cx, 0)), 0};
}

// The atlas's side: room for RowsOfCells rows of cells, as a power of two
// within what the device takes.
int AtlasSide(IDirect3DDevice9* device, int cellHeight) {
    D3DCAPS9 caps{};
    const int largest = SUCCEEDED(device->GetDeviceCaps(&caps))
                            ? static_cast<int>(std::min<DWORD>({caps.MaxTextureWidth, caps.MaxTextureHeight, LargestSide}))
                            : SmallestSide;
    // A cell height of 18 needs 576 texels and gets a side of 1024. The upper bound is raised to
    // SmallestSide because std::clamp requires its limits in order.
    return std::clamp(NextPowerOfTwo(cellHeight * RowsOfCells), SmallestSide, std::max(largest, SmallestSide));
}

}  // namespace

std::unique_ptr<CGlyphAtlas> CGlyphAtlas::Create(IDirect3DDevice9* device, const LOGFONTW& font) {
    std::unique_ptr<CGlyphAtlas> atlas(new CGlyphAtlas(font));
    if (!atlas->Build(device)) return nullptr;
    return atlas;
}

CGlyphAtlas::~CGlyphAtlas() {
    // GDI does not delete a bitmap that is still selected into a DC, so the strip is swapped out
    // before the members are destroyed.
    if (Dc) SelectObject(Dc.get(), StockBitmap);
}

bool CGlyphAtlas::Build(IDirect3DDevice9* device) {
    if (!device || !Faces.Font(CFontFaces::Own)) return false;
    // A plain pointer that holds no reference: the device must outlive every Upload.
    Device = device;
    Dc.reset(CreateCompatibleDC(nullptr));
    // The order matters from here: the font's metrics give CellHeight, which gives Side, which
    // sizes both the strip and the textures.
    if (!Dc || !MeasureFont()) return false;
    Side = AtlasSide(device, CellHeight());
    if (!MakeStrip() || !MakeTextures(device)) return false;
    Glyphs.reserve(256);
    return true;
}

bool CGlyphAtlas::MeasureFont() {
    const HGDIOBJ previousFont = SelectObject(Dc.get(), Faces.Font(CFontFaces::Own));
    TEXTMETRICW metrics{};
    const bool measured = GetTextMetricsW(Dc.get(), &metrics);
    SelectObject(Dc.get(), previousFont);
    if (!measured) return false;
    Height = metrics.tmHeight;
    Ascent = metrics.tmAscent;
    // At least three pixels, so that the box's outline keeps a hollow column between its sides.
    BoxWidth = std::max<int>(3, metrics.tmAveCharWidth);
    return true;
}

bool CGlyphAtlas::MakeStrip() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = Side;
    info.bmiHeader.biHeight = -CellHeight();   // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // At 32 bits a pixel the rows have no padding, so StripPixels can be indexed as y * Side + x.
    Strip.reset(CreateDIBSection(Dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!Strip || !bits) return false;
    StripPixels = static_cast<uint32_t*>(bits);
    StockBitmap = SelectObject(Dc.get(), Strip.get());
    SetTextColor(Dc.get(), RGB(255, 255, 255));
    SetBkMode(Dc.get(), TRANSPARENT);
    // The y given to ExtTextOutW is therefore the baseline, which lets faces of different ascents
    // line up.
    SetTextAlign(Dc.get(), TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    return true;
}

bool CGlyphAtlas::MakeTextures(IDirect3DDevice9* device) {
    // The default pool cannot be written directly: cells are written to a
    // system-memory copy, and the device moves what changed over.
    return SUCCEEDED(device->CreateTexture(Side, Side, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                           Staging.GetAddressOf(), nullptr)) &&
           SUCCEEDED(device->CreateTexture(Side, Side, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                           Shown.GetAddressOf(), nullptr));
}

CGlyphAtlas::Glyph* CGlyphAtlas::Find(char32_t character) {
    if (IsControl(character)) return nullptr;
    const auto known = Glyphs.find(character);
    if (known != Glyphs.end()) return &known->second;
    // Forgetting the glyphs leaves their cells taken: a character met again is measured anew and
    // placed in another cell. This also ends the validity of every pointer Find returned earlier.
    if (Glyphs.size() >= MaxGlyphs) Glyphs.clear();
    return &Glyphs.emplace(character, Measure(character)).first->second;
}

CGlyphAtlas::Glyph CGlyphAtlas::Measure(char32_t character) {
    Glyph glyph;
    const std::optional<CFontFaces::Found> found = Faces.FaceFor(Dc.get(), character);
    if (!found) {
        glyph.Face = Box;
        glyph.CellWidth = static_cast<int16_t>(BoxWidth + 2 * Margin);
        glyph.OffsetX = static_cast<int16_t>(1 - Margin);
        // One blank pixel on each side of the box: a BoxWidth of 7 gives an advance of 9 and a
        // cell 9 wide at offset 0.
        glyph.Advance = static_cast<int16_t>(BoxWidth + 2);
        return glyph;
    }
    const HGDIOBJ previous = SelectObject(Dc.get(), Faces.Font(found->Face));
    const ABC widths = WidthsOf(Dc.get(), found->Glyph);
    SelectObject(Dc.get(), previous);
    glyph.Face = static_cast<int16_t>(found->Face);
    glyph.Index = found->Glyph;
    // Capped at Side, as a wider cell would overrun the strip's row and never fit the atlas.
    glyph.CellWidth = static_cast<int16_t>(std::min<int>(static_cast<int>(widths.abcB) + 2 * Margin, Side));
    // The cell begins one margin before the black box. With A = -2, B = 10 and C = 1 the cell is
    // 12 wide, starts 3 pixels left of the pen, and the pen advances 9.
    glyph.OffsetX = static_cast<int16_t>(widths.abcA - Margin);
    glyph.Advance = static_cast<int16_t>(widths.abcA + static_cast<int>(widths.abcB) + widths.abcC);
    return glyph;
}

bool CGlyphAtlas::Place(Glyph& glyph) {
    if (NextX + glyph.CellWidth > Side) {
        NextX = 0;
        NextY += CellHeight();
    }
    // The glyph is left untouched here, and NextY stays past the last row, so further calls fail
    // too until Empty is called.
    if (NextY + CellHeight() > Side) return false;
    glyph.AtlasX = static_cast<int16_t>(NextX);
    glyph.AtlasY = static_cast<int16_t>(NextY);
    glyph.Filling = Filling;
    NextX += glyph.CellWidth;
    Rasterise(glyph);
    StoreCell(glyph);
    return true;
}

void CGlyphAtlas::Empty() {
    // Filling starts at 1, so a newly measured glyph, whose own is 0, does not pass for one in the
    // atlas.
    ++Filling;
    NextX = NextY = 0;
}

void CGlyphAtlas::Rasterise(const Glyph& glyph) {
    // The strip still holds the previous glyph, so the area this cell will copy is blanked first.
    for (int y = 0; y < CellHeight(); ++y)
        std::fill_n(StripPixels + static_cast<size_t>(y) * Side, glyph.CellWidth, 0u);
    if (glyph.Face == Box) {
        DrawBox(glyph.CellWidth - 2 * Margin);
        return;
    }
    const HGDIOBJ previous = SelectObject(Dc.get(), Faces.Font(glyph.Face));
    // Every face on the own face's baseline; what reaches past the cell is cut.
    const RECT cell{0, 0, glyph.CellWidth, CellHeight()};
    // Since -OffsetX is Margin - A, the black box starts exactly Margin pixels into the cell, even
    // for a glyph that reaches left of the pen.
    ExtTextOutW(Dc.get(), -glyph.OffsetX, Margin + Ascent, ETO_GLYPH_INDEX | ETO_CLIPPED, &cell,
                reinterpret_cast<LPCWSTR>(&glyph.Index), 1, nullptr);
    // GDI may queue its drawing; it has to be finished before StoreCell reads the strip's pixels
    // directly.
    GdiFlush();
    SelectObject(Dc.get(), previous);
}

// The outline of a letter-sized box standing on the baseline.
void CGlyphAtlas::DrawBox(int width) {
    const int bottom = Margin + Ascent - 1;
    // Seven tenths of the ascent tall: an ascent of 15 puts the top at row 6 and the bottom at row
    // 15, ten rows in all.
    const int top = std::max(Margin, Margin + Ascent - Ascent * 7 / 10);
    const auto lit = [this](int x, int y) { StripPixels[static_cast<size_t>(y) * Side + x] = 0xFFFFFFFF; };
    for (int x = Margin; x < Margin + width; ++x) lit(x, top), lit(x, bottom);
    for (int y = top; y <= bottom; ++y) lit(Margin, y), lit(Margin + width - 1, y);
}

// White glyphs drawn by GDI on black; the brightest channel is the coverage
// (smoothed text may differ per channel).
void CGlyphAtlas::StoreCell(const Glyph& glyph) {
    RECT area{glyph.AtlasX, glyph.AtlasY, glyph.AtlasX + glyph.CellWidth, glyph.AtlasY + CellHeight()};
    D3DLOCKED_RECT locked{};
    // Only the cell is locked, so pBits points at its top-left texel, and Direct3D marks just that
    // area as changed for UpdateTexture.
    if (FAILED(Staging->LockRect(0, &locked, &area, 0))) return;
    for (int y = 0; y < CellHeight(); ++y) {
        // Pitch counts bytes and may exceed the cell's width, hence the byte arithmetic before the
        // cast.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(locked.pBits) +
                                                static_cast<size_t>(y) * locked.Pitch);
        const uint32_t* from = StripPixels + static_cast<size_t>(y) * Side;
        for (int x = 0; x < glyph.CellWidth; ++x) {
            const uint32_t p = from[x];
            const uint32_t coverage = std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF});
            // The colour is white throughout and only alpha varies, so the text's colour can come
            // from the vertices.
            row[x] = (coverage << 24) | 0x00FFFFFF;
        }
    }
    Staging->UnlockRect(0);
    Pending = true;
}

void CGlyphAtlas::Upload() {
    // Many cells placed in a row cost one transfer, and a frame that placed none costs nothing.
    if (!Pending) return;
    Pending = false;
    Device->UpdateTexture(Staging.Get(), Shown.Get());
}
