// The main window's placement as one REG_BINARY record. Only a whole record in
// the normal show state is applied: a window closed maximised or minimised opens
// at its default place next time, and holding Shift at start-up skips it too.

#include "settings/WindowPlacement.h"

#include "settings/SettingsKey.h"
#include "settings/SettingsRules.h"

#include <windows.h>

static_assert(sizeof(WINDOWPLACEMENT) == PlacementRecordSize);

void RestoreWindowPlacement(HWND window) {
    if (GetAsyncKeyState(VK_SHIFT) != 0) return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    const RegistryKey key = OpenSettingsKeyForReading();
    if (!key) return;
    DWORD size = sizeof placement;
    const bool queried = RegQueryValueExA(key.get(), WindowPlacementName, nullptr, nullptr,
                                          reinterpret_cast<BYTE*>(&placement), &size) == ERROR_SUCCESS;
    if (queried && PlacementUsable(size, placement.length, placement.showCmd))
        SetWindowPlacement(window, &placement);
}

void SaveWindowPlacement(HWND window) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement)) return;
    const RegistryKey key = OpenSettingsKeyForWriting();
    if (!key) return;
    RegSetValueExA(key.get(), WindowPlacementName, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&placement),
                   sizeof placement);
}
