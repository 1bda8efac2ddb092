#include "render/text/FontFaces.h"

#include <usp10.h>

#include <algorithm>
#include <cwchar>
#include <iterator>

namespace {

int ToUtf16(char32_t character, wchar_t (&units)[2]) {
    if (character < 0x10000) {
        units[0] = static_cast<wchar_t>(character);
        return 1;
    }
    const char32_t value = character - 0x10000;
    units[0] = static_cast<wchar_t>(0xD800 + (value >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + (value & 0x3FF));
    return 2;
}

// Faces a stock Windows ships for the scripts a Latin face lacks, tried before
// the rest so that a character is drawn in the face Windows itself would
// choose; the Han faces follow, the user's own language's first, since one
// character is drawn differently in Japan, China and Korea.
constexpr const wchar_t* ScriptFaces[] = {
    L"Segoe UI", L"Segoe UI Symbol", L"Segoe UI Emoji", L"Segoe UI Historic", L"Nirmala UI",
    L"Leelawadee UI", L"Ebrima", L"Gadugi", L"Myanmar Text", L"Javanese Text", L"Mongolian Baiti",
    L"Microsoft Himalaya", L"Microsoft Yi Baiti", L"Microsoft New Tai Lue", L"Microsoft Tai Le",
    L"Microsoft PhagsPa", L"Sylfaen",
};
constexpr const wchar_t* JapaneseFaces[] = {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic", L"MS Gothic"};
constexpr const wchar_t* SimplifiedFaces[] = {L"Microsoft YaHei UI", L"SimSun"};
constexpr const wchar_t* TraditionalFaces[] = {L"Microsoft JhengHei UI", L"PMingLiU"};
constexpr const wchar_t* KoreanFaces[] = {L"Malgun Gothic", L"Gulim"};

std::vector<const wchar_t*> PreferredFaces() {
    std::vector<const wchar_t*> faces(std::begin(ScriptFaces), std::end(ScriptFaces));
    const LANGID language = GetUserDefaultUILanguage();
    const WORD sub = SUBLANGID(language);
    const bool traditional = PRIMARYLANGID(language) == LANG_CHINESE &&
                             (sub == SUBLANG_CHINESE_TRADITIONAL || sub == SUBLANG_CHINESE_HONGKONG ||
                              sub == SUBLANG_CHINESE_MACAU);
    std::vector<std::vector<const wchar_t*>> han = {
        {std::begin(JapaneseFaces), std::end(JapaneseFaces)},
        {std::begin(SimplifiedFaces), std::end(SimplifiedFaces)},
        {std::begin(TraditionalFaces), std::end(TraditionalFaces)},
        {std::begin(KoreanFaces), std::end(KoreanFaces)},
    };
    size_t first = 0;
    if (PRIMARYLANGID(language) == LANG_CHINESE) first = traditional ? 2 : 1;
    else if (PRIMARYLANGID(language) == LANG_KOREAN) first = 3;
    std::rotate(han.begin(), han.begin() + static_cast<std::ptrdiff_t>(first), han.begin() + static_cast<std::ptrdiff_t>(first) + 1);
    for (const auto& group : han) faces.insert(faces.end(), group.begin(), group.end());
    return faces;
}

// Installed faces that draw letters: vertical ("@") faces, symbol fonts (which
// put pictures where letters are) and bitmap fonts (one size only) are left out.
int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM list) {
    if (font->lfFaceName[0] == L'@' || font->lfCharSet == SYMBOL_CHARSET || (type & RASTER_FONTTYPE)) return 1;
    auto& names = *reinterpret_cast<std::vector<std::wstring>*>(list);
    if (std::find(names.begin(), names.end(), font->lfFaceName) == names.end()) names.emplace_back(font->lfFaceName);
    return 1;
}

bool SameFace(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<WORD> GlyphInSelectedFont(HDC dc, char32_t character) {
    wchar_t units[2];
    const int count = ToUtf16(character, units);
    // One item more than asked for, as ScriptItemize needs room for its end.
    SCRIPT_ITEM items[3];
    SCRIPT_CONTROL control{};
    int itemCount = 0;
    if (FAILED(ScriptItemize(units, count, 2, &control, nullptr, items, &itemCount)) || itemCount < 1) return std::nullopt;
    SCRIPT_CACHE cache = nullptr;
    WORD glyphs[4];
    WORD clusters[2];
    SCRIPT_VISATTR attributes[4];
    int glyphCount = 0;
    const HRESULT shaped =
        ScriptShape(dc, &cache, units, count, 4, &items[0].a, glyphs, clusters, attributes, &glyphCount);
    SCRIPT_FONTPROPERTIES properties{};
    properties.cBytes = sizeof(properties);
    const HRESULT described = ScriptGetFontProperties(dc, &cache, &properties);
    ScriptFreeCache(&cache);
    // A face without the character shapes it as its default glyph, or as two
    // blanks for a surrogate pair.
    if (FAILED(shaped) || FAILED(described) || glyphCount != 1 || glyphs[0] == properties.wgDefault)
        return std::nullopt;
    return glyphs[0];
}

CFontFaces::CFontFaces(const LOGFONTW& description) : Description(description) {
    Faces.emplace_back(CreateFontIndirectW(&Description));
    FaceNames.emplace_back(Description.lfFaceName);
}

CFontFaces::OwnedFont CFontFaces::MakeFont(const std::wstring& face) const {
    LOGFONTW description = Description;
    wcsncpy(description.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    description.lfFaceName[LF_FACESIZE - 1] = L'\0';
    description.lfCharSet = DEFAULT_CHARSET;
    return OwnedFont(CreateFontIndirectW(&description));
}

void CFontFaces::ListCandidates(HDC dc) {
    Listed = true;
    std::vector<std::wstring> installed;
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &all, CollectFace, reinterpret_cast<LPARAM>(&installed), 0);
    const auto take = [&](const std::wstring& name) {
        if (SameFace(name, FaceNames[Own])) return;
        for (const std::wstring& taken : Candidates)
            if (SameFace(taken, name)) return;
        Candidates.push_back(name);
    };
    for (const wchar_t* preferred : PreferredFaces())
        for (const std::wstring& name : installed)
            if (SameFace(name, preferred)) take(name);
    for (const std::wstring& name : installed) take(name);
}

std::optional<CFontFaces::Found> CFontFaces::FaceFor(HDC dc, char32_t character) {
    // Each font goes out of dc again before it may be deleted.
    const auto tryFont = [&](HFONT font) -> std::optional<WORD> {
        if (!font) return std::nullopt;
        const HGDIOBJ previous = SelectObject(dc, font);
        const std::optional<WORD> glyph = GlyphInSelectedFont(dc, character);
        SelectObject(dc, previous);
        return glyph;
    };
    std::optional<Found> found;
    // Faces already made first: the own face, then those that gave a glyph.
    for (size_t i = 0; i < Faces.size() && !found; ++i)
        if (const auto glyph = tryFont(Faces[i].get())) found = Found{static_cast<int>(i), *glyph};
    if (!found && !Listed) ListCandidates(dc);
    for (size_t i = 0; i < Candidates.size() && !found; ++i) {
        if (std::any_of(FaceNames.begin(), FaceNames.end(), [&](const std::wstring& n) { return SameFace(n, Candidates[i]); }))
            continue;
        OwnedFont font = MakeFont(Candidates[i]);
        if (const auto glyph = tryFont(font.get())) {
            Faces.push_back(std::move(font));
            FaceNames.push_back(Candidates[i]);
            found = Found{static_cast<int>(Faces.size() - 1), *glyph};
        }
    }
    return found;
}
