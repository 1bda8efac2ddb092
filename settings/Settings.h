#pragma once
// Settings and window placement under HKCU\SOFTWARE\Quorvane\Tolmira. Main
// thread; every failure is silent.

#include <cstdint>

struct HWND__;

uint32_t ReadSetting(const char* name, uint32_t fallback);
void WriteSetting(const char* name, uint32_t value);
void LoadSettings();
void SaveSettings();
void RestoreWindowPlacement(HWND__* window);
void SaveWindowPlacement(HWND__* window);
