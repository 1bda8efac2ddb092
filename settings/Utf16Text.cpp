/*
 * Converts text between UTF-8 and UTF-16, leniently one way and strictly the other: bad UTF-8
 * turns into replacement characters, while bad UTF-16 makes the whole conversion give nothing.
 * NextCharacter does all the UTF-8 decoding, and both Utf8ToUtf16 and LastCharacterStart step with
 * it, so they agree on where characters begin.
 */
#include "settings/Utf16Text.h"

#include <cstdint>

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

char32_t NextCharacter(std::string_view text, size_t& at) {
    // The lead byte is consumed before any check, so each call moves on and the loops built on it
    // end even on bad input.
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t value = 0;
    char32_t lowest = 0;
    if ((lead & 0xE0) == 0xC0) {
        // `lowest` is the smallest value that needs this length. The bytes C0 AF decode to 0x2F,
        // below 0x80, and are refused further down.
        extra = 1, value = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, lowest = 0x10000;
    } else {
        return Replacement;
    }
    if (at + extra > text.size()) return Replacement;
    for (int i = 0; i < extra; ++i) {
        if (!Continuation(static_cast<unsigned char>(text[at + i]))) return Replacement;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return Replacement;
    // Only a complete, valid sequence moves past its continuation bytes. After a refusal they are
    // read on their own, so E2 82 41 gives U+FFFD twice and then "A".
    at += extra;
    return value;
}

size_t LastCharacterStart(std::string_view text) {
    if (text.empty()) return 0;
    // A lead byte with too few continuation bytes after it, or a continuation
    // byte with no lead, is a character of its own, as NextCharacter reads it.
    size_t start = 0;
    for (size_t at = 0; at < text.size();) {
        start = at;
        NextCharacter(text, at);
    }
    return start;
}

namespace {

void AppendUtf16(std::u16string& out, char32_t value) {
    if (value < 0x10000) {
        out.push_back(static_cast<char16_t>(value));
        return;
    }
    // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
    value -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
}

void AppendUtf8(std::string& out, char32_t value) {
    if (value < 0x80) {
        out.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (value >> 6)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (value >> 12)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (value >> 18)));
        out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
}

bool HighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool LowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    for (size_t at = 0; at < text.size();) AppendUtf16(out, NextCharacter(text, at));
    return out;
}

std::optional<std::string> Utf16ToUtf8(const std::u16string& units) {
    std::string out;
    for (size_t at = 0; at < units.size(); ++at) {
        const char16_t unit = units[at];
        // The second half of a valid pair is skipped below, so a low surrogate met here has no
        // partner.
        if (LowSurrogate(unit)) return std::nullopt;
        if (!HighSurrogate(unit)) {
            AppendUtf8(out, unit);
            continue;
        }
        // The end is tested first, so units[at + 1] is not read past the text.
        if (at + 1 == units.size() || !LowSurrogate(units[at + 1])) return std::nullopt;
        const char32_t value = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[at + 1] - 0xDC00);
        AppendUtf8(out, value);
        ++at;
    }
    return out;
}
