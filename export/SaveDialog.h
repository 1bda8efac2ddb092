#pragma once
// The Save As dialog for a picture and its spectrum, and the folder it opens
// in: the one a save went to last (REG_SZ SaveFolder in the settings key),
// the first time the user's Pictures folder. Main thread. Windows only.

#include <windows.h>

#include <optional>
#include <string>

// The path the user chose, ending in ".png"; nothing when the dialog was
// cancelled. The folder is kept for the next time.
std::optional<std::wstring> AskSavePath(HWND owner);

// The path with its ".png" (any case) replaced by ext; ext appended when it has none.
std::wstring WithExtension(const std::wstring& pngPath, const std::wstring& ext);
