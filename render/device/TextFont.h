#pragma once
// The text renderer of the overlay: the glyphs of a GDI font rasterised once into
// a texture, drawn as textured quads in client pixels (origin top-left, y down).
// The texture lives in the default pool, so the font is made after every device
// restore and released before every reset. Windows only.

#include <windows.h>
#include <d3d9.h>
#include <wrl/client.h>

#include <cstdint>
#include <vector>

class CTextFont {
public:
    // Rasterises the font's glyphs and uploads them; null when the device
    // cannot take the texture.
    static CTextFont* Create(IDirect3DDevice9* device, HFONT font);
    ~CTextFont();
    CTextFont(const CTextFont&) = delete;
    CTextFont& operator=(const CTextFont&) = delete;

    // Draws one line of text (length -1: up to the terminating zero) with its top
    // at rect's top; DT_LEFT, DT_CENTER and DT_RIGHT place it across the
    // rectangle. Without DT_NOCLIP the text is clipped to the rectangle along
    // each axis on which the rectangle is proper (right > left, bottom > top);
    // an inverted axis limits nothing. Returns the line height.
    int DrawTextA(const char* text, int length, const RECT* rect, DWORD format, D3DCOLOR colour);

    // Between BeginBatch and EndBatch DrawTextA only collects its quads; EndBatch
    // sets the text states once and draws them all in one call, in the order they
    // were given, so the pixels are those of one call per line. Returns whether it
    // drew anything.
    void BeginBatch();
    bool EndBatch();

    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u, v;
    };

    int LineHeight() const { return Height; }
    // Advance width in pixels of the text, as DrawTextA lays it out.
    int TextWidth(const char* text, int length) const;

    static constexpr int FirstGlyph = 32;
    static constexpr int LastGlyph = 255;

private:
    struct Glyph {
        int16_t AtlasX = 0, AtlasY = 0;   // top-left of the glyph's cell
        int16_t CellWidth = 0;            // black box plus a margin on each side
        int16_t OffsetX = 0;              // cell's left edge relative to the pen
        int16_t Advance = 0;              // pen movement (A + B + C)
    };

    CTextFont() = default;
    bool Build(IDirect3DDevice9* device, HFONT font);
    void Draw(const std::vector<Vertex>& vertices);
    const Glyph* GlyphOf(unsigned char character) const;

    IDirect3DDevice9* Device = nullptr;
    Microsoft::WRL::ComPtr<IDirect3DTexture9> Texture;
    int AtlasWidth = 0, AtlasHeight = 0;
    int Height = 0;   // line height (tmHeight); a cell is Height + 2 high
    Glyph Glyphs[LastGlyph - FirstGlyph + 1];
    // Kept across frames so that a batch allocates only the first time.
    std::vector<Vertex> Line, Batch;
    bool Batching = false;
};
