/*
 * Converts text between UTF-16 and UTF-8 through the Windows calls, in two passes each way: the
 * first measures, the second fills a string of that size.
 */
#include "capture/WideText.h"

#include <windows.h>

std::string Utf8FromWide(const wchar_t* text) {
    if (text == nullptr || text[0] == L'\0') return {};
    // Length -1 counts the terminator too: one two-byte letter measures 3, and the resize below
    // leaves 2. A result of 0 is a failure.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return {};
    std::string result(static_cast<size_t>(bytes), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), bytes, nullptr, nullptr) != bytes) return {};
    result.resize(static_cast<size_t>(bytes - 1));
    return result;
}

std::wstring WideFromUtf8(const std::string& text) {
    if (text.empty()) return {};
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, nullptr, 0);
    if (units <= 1) return {};
    std::wstring result(static_cast<size_t>(units), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, result.data(), units) != units) return {};
    result.resize(static_cast<size_t>(units - 1));
    return result;
}
