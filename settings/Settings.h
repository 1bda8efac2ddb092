#pragma once
// The display settings under HKCU\SOFTWARE\Quorvane\Tolmira. Main thread;
// every failure is silent.

#include <cstdint>

uint32_t ReadSetting(const char* name, uint32_t fallback);
void WriteSetting(const char* name, uint32_t value);
void LoadSettings();
void SaveSettings();
