#pragma once
// UTF-8, as the program holds text, to and from UTF-16, as the registry's wide
// calls store it. Portable.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The character that starts at text[at], moving `at` past it; a sequence that
// is cut short, too long for its value, a surrogate or beyond U+10FFFF is one
// U+FFFD for its first byte. `at` must lie before the end.
char32_t NextCharacter(std::string_view text, size_t& at);

// Where the last character that NextCharacter reads in `text` begins; 0 when
// `text` is empty.
size_t LastCharacterStart(std::string_view text);

// Every character of `text`; a byte sequence that is not UTF-8 becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);

// `units` as UTF-8, or nothing when they are not UTF-16 (a surrogate without
// its other half).
std::optional<std::string> Utf16ToUtf8(const std::u16string& units);
