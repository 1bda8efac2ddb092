#pragma once
// The program's registry key under HKEY_CURRENT_USER, opened for one value at a
// time. Both return null when the key cannot be opened; the caller closes it.

#include <windows.h>

HKEY OpenSettingsKeyForReading();
HKEY OpenSettingsKeyForWriting();
