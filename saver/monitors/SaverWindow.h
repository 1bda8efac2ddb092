#pragma once
// The window procedure of the full-screen run: the display keys less the About
// key keep it going; any other key, a left or right click or a pointer move ends it.

#include <windows.h>

// The window property under which each window of this procedure keeps where
// the pointer rests over it (a PointerRest, saver/core/SaverPointer.h), made with
// the window and freed with it.
inline constexpr char PointerRestProperty[] = "SAVER_POINTER_REST";

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
