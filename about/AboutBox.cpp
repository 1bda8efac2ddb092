/*
 * Answers the About dialog's messages: it centres the window at the start, and a command then
 * either ends the dialog with the value DoModal returns or opens the web shortcut and leaves the
 * dialog up.
 */
#include "about/AboutBox.h"

#include "about/WebPage.h"
#include "resources/resource.h"

INT_PTR CAboutBox::DoModal(HWND owner) {
    return RunModal(IDD_ABOUT, owner);
}

BOOL CAboutBox::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result, DWORD mapId) {
    if (mapId != 0) return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow();
        result = 1;  // let the dialog manager focus the first tab stop, Close
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            EndDialog(1);
            break;
        case IDCANCEL:
            EndDialog(2);
            break;
        case IDC_WEBPAGE:
            OpenWebPage();
            break;
        default:
            // Returning here skips result = 0, so an unknown command goes to the dialog manager as
            // unhandled.
            return FALSE;
        }
        result = 0;
        return TRUE;
    default:
        return FALSE;
    }
}
