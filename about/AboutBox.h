#pragma once
// The About dialog (template 104).

#include "about/DialogWindow.h"

#include <windows.h>

class CAboutBox : public CDialogWindow {
public:
    // 1 after Close or Enter, 2 after Esc or the close box, -1 if the dialog
    // cannot start.
    INT_PTR DoModal(HWND owner);
    // Returns TRUE when handled; result receives the message result.
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;
};
