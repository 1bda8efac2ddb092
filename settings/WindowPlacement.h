#pragma once
// The main window's placement, stored beside the settings. Main thread; every
// failure is silent.

struct HWND__;

void RestoreWindowPlacement(HWND__* window);
void SaveWindowPlacement(HWND__* window);
