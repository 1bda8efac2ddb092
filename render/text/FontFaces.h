#pragma once
// The faces the overlay's text is drawn in: its own face first, then, for a
// character that face lacks, an installed face that has it. Windows ships a
// face for every script it names devices in (Segoe UI Emoji, Yu Gothic,
// Malgun Gothic, ...), and Wine sees the system's fontconfig fonts, but
// neither GDI's font linking nor Uniscribe's fallback reaches them under Wine
// 8; so the faces are tried here, the ones Windows ships for other scripts
// first (with the user's own language's Han face ahead of the others), then
// every other installed face. Windows only; main thread.

#include "state/handles/UniqueHandle.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The face's glyph of `character` (U+0000..U+10FFFF, one or two UTF-16 units)
// as Uniscribe shapes it with the font selected into dc; nothing when the font
// has none (its default glyph).
std::optional<WORD> GlyphInSelectedFont(HDC dc, char32_t character);

class CFontFaces {
public:
    // The overlay's face as `description` gives it; the others take its size
    // and weight.
    explicit CFontFaces(const LOGFONTW& description);
    CFontFaces(const CFontFaces&) = delete;
    CFontFaces& operator=(const CFontFaces&) = delete;

    static constexpr int Own = 0;

    // The font of face `index` (Own, or one FaceFor gave); null when it could
    // not be made.
    HFONT Font(int index) const { return Faces[static_cast<size_t>(index)].get(); }

    struct Found {
        int Face;
        WORD Glyph;
    };
    // The first face that has `character`, own face first, with its glyph;
    // nothing when no installed face has it. Leaves dc's font as it was.
    std::optional<Found> FaceFor(HDC dc, char32_t character);

private:
    using OwnedFont = CUniqueHandle<HFONT, &DeleteObject>;
    void ListCandidates(HDC dc);
    OwnedFont MakeFont(const std::wstring& face) const;

    LOGFONTW Description;
    // Made: [Own] is the overlay's face, the rest faces that gave a glyph.
    std::vector<OwnedFont> Faces;
    std::vector<std::wstring> FaceNames;
    // Every other installed face, in the order they are tried; listed the
    // first time the own face lacks a character.
    std::vector<std::wstring> Candidates;
    bool Listed = false;
};
