/*
 * Opens the program's key for the current user as an owning handle, empty on failure; only the
 * writing path creates a missing key, while reading leaves it absent.
 */
#include "settings/SettingsKey.h"

#include "settings/SettingsRules.h"

RegistryKey OpenSettingsKeyForReading() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    return RegistryKey(key);
}

RegistryKey OpenSettingsKeyForWriting() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return {};
    return RegistryKey(key);
}
