#pragma once
// The glyphs of the overlay's text: each character is measured the first time
// it is met, in the first face that has it (render/text/FontFaces.h), and rasterised
// by GDI into a cell of one texture the first time it is drawn, so that a frame
// of characters already met costs neither GDI nor an allocation. A character
// no installed face has gets a box. The texture is of bounded size: when it is
// full its cells are all given up at once (the caller draws what it holds
// first) and filled again as characters are drawn. The texture lives in the
// default pool, so the atlas goes with the device's reset and is made anew.
// Windows only; main thread.

#include "render/text/FontFaces.h"
#include "state/handles/UniqueHandle.h"

#include <windows.h>
#include <d3d9.h>
#include <wrl/client.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

class CGlyphAtlas {
public:
    struct Glyph {
        int16_t Face = 0;        // CFontFaces index, or Box
        WORD Index = 0;          // the glyph in that face
        int16_t CellWidth = 0;   // black box plus a margin on each side
        int16_t OffsetX = 0;     // cell's left edge relative to the pen
        int16_t Advance = 0;     // pen movement (A + B + C)
        int16_t AtlasX = 0, AtlasY = 0;   // top-left of the cell
        uint32_t Filling = 0;    // the filling of the atlas the cell belongs to; 0: none
    };
    static constexpr int16_t Box = -1;
    // Blank pixels around each glyph's black box: room for the edge of smoothed
    // glyphs, and no bleeding between neighbours in the atlas.
    static constexpr int Margin = 1;
    // Characters remembered at most; past that they are all forgotten and
    // measured again as they come (no text of this program comes near it).
    static constexpr size_t MaxGlyphs = 4096;

    // Null when the device cannot take the texture or GDI cannot make the font.
    static std::unique_ptr<CGlyphAtlas> Create(IDirect3DDevice9* device, const LOGFONTW& font);
    CGlyphAtlas(const CGlyphAtlas&) = delete;
    CGlyphAtlas& operator=(const CGlyphAtlas&) = delete;
    ~CGlyphAtlas();

    // The glyph of `character`, measured; null for a control character, which
    // draws nothing and does not advance. Valid until the next Find.
    Glyph* Find(char32_t character);
    bool InAtlas(const Glyph& glyph) const { return glyph.Filling == Filling; }
    // Rasterises the glyph into a free cell; false when none is left.
    bool Place(Glyph& glyph);
    // Gives every cell up; the texture keeps what it shows until a cell is
    // filled again, so quads made before must be drawn before the next Upload.
    void Empty();
    // Hands the cells rasterised since the last call to the texture.
    void Upload();

    IDirect3DTexture9* Texture() const { return Shown.Get(); }
    int LineHeight() const { return Height; }
    int Width() const { return Side; }
    int CellHeight() const { return Height + 2 * Margin; }

private:
    CGlyphAtlas(const LOGFONTW& font) : Faces(font) {}
    bool Build(IDirect3DDevice9* device);
    // Build's steps: the font's metrics, the GDI strip glyphs are drawn into,
    // and the two textures.
    bool MeasureFont();
    bool MakeStrip();
    bool MakeTextures(IDirect3DDevice9* device);
    Glyph Measure(char32_t character);
    void Rasterise(const Glyph& glyph);
    void DrawBox(int width);
    void StoreCell(const Glyph& glyph);

    CFontFaces Faces;
    // The DC rasterises into Strip, one cell row wide; it is deleted before the
    // bitmap and the fonts it may hold.
    CUniqueHandle<HBITMAP, &DeleteObject> Strip;
    uint32_t* StripPixels = nullptr;
    CUniqueHandle<HDC, &DeleteDC> Dc;
    HGDIOBJ StockBitmap = nullptr;

    IDirect3DDevice9* Device = nullptr;
    Microsoft::WRL::ComPtr<IDirect3DTexture9> Staging;   // system memory, written by the CPU
    Microsoft::WRL::ComPtr<IDirect3DTexture9> Shown;     // default pool, sampled
    bool Pending = false;                                // Staging has cells Shown lacks
    int Side = 0;                                        // the atlas is Side x Side texels
    int Height = 0, Ascent = 0;                          // the own face's
    int BoxWidth = 0;

    std::unordered_map<char32_t, Glyph> Glyphs;
    uint32_t Filling = 1;
    int NextX = 0, NextY = 0;   // where the next cell goes
};
