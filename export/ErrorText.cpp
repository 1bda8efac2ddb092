/*
 * Turns an HRESULT into one line for display: the system's message, trimmed, with the full number
 * in brackets, or the number alone.
 */
#include "export/ErrorText.h"

#include <cwchar>

std::wstring SystemErrorText(HRESULT result) {
    // A Win32 error is looked up by its own code, which the system's table holds.
    const DWORD code = HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : static_cast<DWORD>(result);
    // The system allocates the text and stores its address here. It stays null on failure, which
    // LocalFree accepts.
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length != 0 ? std::wstring(text, length) : std::wstring{};
    LocalFree(text);
    // System messages end in a line break, which would split the line before the number.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    wchar_t number[32];
    std::swprintf(number, 32, L"0x%08lX", static_cast<unsigned long>(result));
    return message.empty() ? std::wstring(L"Error ") + number : message + L" (" + number + L")";
}
