#pragma once
// The display settings and the chosen source under HKCU\SOFTWARE\Quorvane\Tolmira. Main thread;
// every failure is silent.

#include "settings/SettingsRules.h"

#include <cstdint>
#include <string>

uint32_t ReadSetting(const char* name, uint32_t fallback);
void WriteSetting(const char* name, uint32_t value);
// A text value through the wide calls: what the query gave, for the rules.
StoredText ReadSettingText(const char* name);
// Stores `units` as a REG_SZ with its terminating zero.
void WriteSettingText(const char* name, const std::u16string& units);
// The display settings, then the chosen source.
void LoadSettings();
void SaveSettings();
