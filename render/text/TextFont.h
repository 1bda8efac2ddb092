#pragma once
// The text renderer of the overlay: lines of UTF-8 text drawn as textured quads
// in client pixels (origin top-left, y down), one quad a character, each from
// its cell in the glyph atlas (render/text/GlyphAtlas.h), which draws every
// character in the first installed face that has it. One character is one
// glyph: no ligatures, no joining or reordering of complex scripts. The atlas
// lives in the default pool, so the renderer is made after every device
// restore and released before every reset. Windows only; main thread.

#include <windows.h>
#include <d3d9.h>

#include <memory>
#include <string_view>
#include <vector>

class CGlyphAtlas;

class CTextFont {
public:
    // The renderer for `font`'s face and size; null when the device cannot
    // take the atlas.
    static CTextFont* Create(IDirect3DDevice9* device, HFONT font);
    ~CTextFont();
    CTextFont(const CTextFont&) = delete;
    CTextFont& operator=(const CTextFont&) = delete;

    // Draws one line of UTF-8 text with its top at rect's top; DT_LEFT,
    // DT_CENTER and DT_RIGHT place it across the rectangle. Without DT_NOCLIP
    // the text is clipped to the rectangle along each axis on which the
    // rectangle is proper (right > left, bottom > top); an inverted axis limits
    // nothing. Returns the line height.
    int DrawLine(std::string_view text, const RECT& rect, DWORD format, D3DCOLOR colour);

    // Between BeginBatch and EndBatch DrawLine only collects its quads; EndBatch
    // sets the text states once and draws them all in one call, in the order they
    // were given, so the pixels are those of one call per line (a batch that
    // fills the atlas is drawn in two). Returns whether it drew anything.
    void BeginBatch();
    bool EndBatch();

    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u, v;
    };

    int LineHeight() const;
    // Advance width in pixels of the UTF-8 text, as DrawLine lays it out.
    // Measures characters met for the first time.
    int TextWidth(std::string_view text);

private:
    CTextFont() = default;
    void Draw(std::vector<Vertex>& vertices);

    IDirect3DDevice9* Device = nullptr;
    std::unique_ptr<CGlyphAtlas> Atlas;
    // Kept across frames so that a batch allocates only the first time.
    std::vector<Vertex> Line, Batch;
    bool Batching = false;
    bool BatchDrew = false;
};
