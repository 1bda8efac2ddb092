#include "capture/base/WideText.h"

#include "settings/Utf16Text.h"

// wchar_t is UTF-16 on Windows: the portable conversions serve as they are.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::string Utf8FromWide(const wchar_t* text) {
    if (text == nullptr) return {};
    return Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(text))).value_or(std::string{});
}

std::wstring WideFromUtf8(const std::string& text) {
    const std::u16string units = Utf8ToUtf16(text);
    return std::wstring(units.begin(), units.end());
}
