#pragma once
// UTF-8, as the program keeps names and identifiers, to and from the UTF-16
// that the audio engine and wave-in speak. Windows code only.

#include <string>

// Empty for a null or empty text, or one that does not convert.
std::string Utf8FromWide(const wchar_t* text);
std::wstring WideFromUtf8(const std::string& text);
