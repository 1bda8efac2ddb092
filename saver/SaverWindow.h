#pragma once
// The window procedure of the full-screen run: the display keys less the About
// key keep it going; any other key, a left or right click or a pointer move ends it.

#include <windows.h>

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
