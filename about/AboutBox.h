#pragma once
// The About dialog (template 104) and the web shortcut beside the program.

#include <windows.h>

class CAboutBox {
public:
    CAboutBox() = default;
    virtual ~CAboutBox() = default;
    CAboutBox(const CAboutBox&) = delete;
    CAboutBox& operator=(const CAboutBox&) = delete;

    // 1 after Close or Enter, 2 after Esc or the close box, -1 if the dialog
    // cannot start.
    INT_PTR DoModal(HWND owner);
    // Returns TRUE when handled; result receives the message result.
    virtual BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT& result, DWORD mapId = 0);

    HWND m_hWnd = nullptr;
};

const char* GetModuleDirectory();
void OpenWebPage();
