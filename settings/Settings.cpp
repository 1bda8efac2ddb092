// The three display settings as REG_DWORD values of the program's key. The key
// is opened and closed around every value, and every failure is silent: an
// unreadable value reads as its fallback, an unwritable one is not written.

#include "settings/Settings.h"

#include "settings/SettingsKey.h"
#include "settings/SettingsRules.h"
#include "state/AppState.h"

#include <windows.h>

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

void LoadSettings() {
    LoadSettingsInto(App, ReadSetting);
}

void SaveSettings() {
    SaveSettingsFrom(App, WriteSetting);
}
