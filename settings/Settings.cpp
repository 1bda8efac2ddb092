// The display settings as REG_DWORD values of the program's key, and the
// chosen source as a REG_DWORD kind and two REG_SZ texts. The key is opened and
// closed around every value, and every failure is silent: an unreadable value
// reads as its fallback, an unwritable one is not written.

#include "settings/Settings.h"

#include "settings/SettingsKey.h"
#include "settings/SettingsRules.h"
#include "state/AppState.h"

#include <windows.h>

#include <string>
#include <vector>

uint32_t ReadSetting(const char* name, uint32_t fallback) {
    const RegistryKey key = OpenSettingsKeyForReading();
    if (!key) return fallback;
    StoredValue stored;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    stored.Queried = RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                     ERROR_SUCCESS;
    stored.Type = type;
    stored.Size = size;
    stored.Value = value;
    return StoredOrFallback(stored, fallback);
}

void WriteSetting(const char* name, uint32_t value) {
    const RegistryKey key = OpenSettingsKeyForWriting();
    if (!key) return;
    const DWORD data = value;
    RegSetValueExA(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}

namespace {

// A name of the rules' (ASCII) for the wide calls.
std::wstring WideName(const char* name) {
    return std::wstring(name, name + std::char_traits<char>::length(name));
}

}  // namespace

StoredText ReadSettingText(const char* name) {
    StoredText stored;
    const RegistryKey key = OpenSettingsKeyForReading();
    if (!key) return stored;
    // One unit more than the longest text kept, so that one too long shows.
    std::vector<wchar_t> units(MaxStoredTextUnits + 2, L'\0');
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(units.size() * sizeof(wchar_t));
    const LONG status = RegQueryValueExW(key.get(), WideName(name).c_str(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(units.data()), &size);
    stored.TooLong = status == ERROR_MORE_DATA;
    stored.Queried = status == ERROR_SUCCESS || stored.TooLong;
    stored.Type = type;
    stored.Size = stored.TooLong ? 0 : size;
    stored.Units.assign(units.begin(), units.begin() + stored.Size / sizeof(wchar_t));
    return stored;
}

void WriteSettingText(const char* name, const std::u16string& units) {
    const RegistryKey key = OpenSettingsKeyForWriting();
    if (!key) return;
    const std::wstring text(units.begin(), units.end());
    RegSetValueExW(key.get(), WideName(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void LoadSettings() {
    LoadSettingsInto(App, ReadSetting);
    LoadSourceInto(App, ReadSetting, ReadSettingText);
}

void SaveSettings() {
    SaveSettingsFrom(App, WriteSetting);
    SaveSourceFrom(App, WriteSetting, WriteSettingText);
}
