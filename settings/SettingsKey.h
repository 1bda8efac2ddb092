#pragma once
// The program's registry key under HKEY_CURRENT_USER, opened for one value at a
// time and closed when the returned key goes. Empty when the key cannot be opened.

#include "state/handles/UniqueHandle.h"

#include <windows.h>

using RegistryKey = CUniqueHandle<HKEY, &RegCloseKey>;

RegistryKey OpenSettingsKeyForReading();
RegistryKey OpenSettingsKeyForWriting();
