#pragma once
// UTF-8, as the program keeps names and identifiers, to and from the UTF-16
// that the audio engine and wave-in speak, by the conversions of
// settings/Utf16Text.h. Windows code only.

#include <string>

// Empty for a null text, or one with a surrogate without its other half; in
// the other direction a byte sequence that is not UTF-8 becomes U+FFFD.
std::string Utf8FromWide(const wchar_t* text);
std::wstring WideFromUtf8(const std::string& text);
