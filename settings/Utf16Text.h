#pragma once
// UTF-8, as the program holds text, to and from UTF-16, as the registry's wide
// calls store it. Portable.

#include <optional>
#include <string>

// Every character of `text`; a byte sequence that is not UTF-8 becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);

// `units` as UTF-8, or nothing when they are not UTF-16 (a surrogate without
// its other half).
std::optional<std::string> Utf16ToUtf8(const std::u16string& units);
