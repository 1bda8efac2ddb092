/*
 * Asks where to save and remembers the folder between runs. AskSavePath opens the dialog in
 * StartFolder's choice, gives the answer a lower-case ".png", and stores its folder through the
 * settings key. Registry failures are not reported: reading falls back to the Pictures folder, and
 * a failed store leaves the next dialog to start from what was there before.
 */
#include "export/SaveDialog.h"

#include "settings/SettingsKey.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cwctype>
#include <vector>

namespace {

constexpr wchar_t SaveFolderValue[] = L"SaveFolder";

std::wstring StoredFolder() {
    RegistryKey key = OpenSettingsKeyForReading();
    if (!key) return {};
    wchar_t text[MAX_PATH * 4]{};
    DWORD type = 0;
    // One character is held back so that the zeroed buffer still ends the string when the stored
    // value has no terminator. A value too long for the rest fails the query and counts as none.
    DWORD size = sizeof(text) - sizeof(wchar_t);
    if (RegQueryValueExW(key.get(), SaveFolderValue, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS || type != REG_SZ)
        return {};
    return text;
}

void StoreFolder(const std::wstring& folder) {
    RegistryKey key = OpenSettingsKeyForWriting();
    if (!key) return;
    // The size is in bytes and includes the terminator: a folder of 7 characters is stored as 16
    // bytes.
    RegSetValueExW(key.get(), SaveFolderValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
}

std::wstring PicturesFolder() {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &path))) folder = path;
    // The path is to be freed whether or not the call succeeded; null is accepted.
    CoTaskMemFree(path);
    return folder;
}

// A stored folder that is gone is no place to open in.
std::wstring StartFolder() {
    const std::wstring stored = StoredFolder();
    const DWORD attributes = stored.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(stored.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return stored;
    return PicturesFolder();
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring{} : path.substr(0, slash);
}

bool EndsWithPng(const std::wstring& path) {
    // Without this check the subtraction below would wrap around for a short path.
    if (path.size() < 4) return false;
    std::wstring tail = path.substr(path.size() - 4);
    for (wchar_t& c : tail) c = static_cast<wchar_t>(std::towlower(c));
    return tail == L".png";
}

}  // namespace

// With ext ".csv", "shot.PNG" becomes "shot.csv" and "shot" becomes "shot.csv".
std::wstring WithExtension(const std::wstring& pngPath, const std::wstring& ext) {
    return (EndsWithPng(pngPath) ? pngPath.substr(0, pngPath.size() - 4) : pngPath) + ext;
}

std::optional<std::wstring> AskSavePath(HWND owner) {
    // The dialog reads this buffer as the proposed name before writing the answer to it, so it
    // must start out empty.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring folder = StartFolder();
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = L"PNG picture (*.png)\0*.png\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrDefExt = L"png";
    dialog.lpstrTitle = L"Save picture and spectrum as";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    // A dialog that fails ends here just as a cancelled one does, and the stored folder is left
    // alone.
    if (!GetSaveFileNameW(&dialog)) return std::nullopt;
    std::wstring path = WithExtension(file.data(), L".png");
    StoreFolder(FolderOf(path));
    return path;
}
