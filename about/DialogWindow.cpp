#include "about/DialogWindow.h"

#include "about/Centering.h"

#include <utility>

namespace {

// The dialog that RunModal is starting on this thread. Its window does not exist
// yet when DialogBoxParamA is called; the first message it receives attaches it.
thread_local CDialogWindow* DialogBeingStarted = nullptr;

// Messages whose result a dialog procedure returns itself instead of storing it
// in DWLP_MSGRESULT.
bool ResultIsReturned(UINT message) {
    switch (message) {
    case WM_INITDIALOG:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
    case WM_COMPAREITEM:
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return true;
    default:
        return false;
    }
}

IntRect ToIntRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

INT_PTR CDialogWindow::RunModal(int templateId, HWND owner) {
    Started = false;
    DialogBeingStarted = this;
    const INT_PTR result =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), owner, DialogProc, 0);
    DialogBeingStarted = nullptr;
    // DialogBoxParamA reports a missing template with -1 and a bad owner with 0;
    // a dialog that never existed cannot have ended with either on purpose.
    return Started ? result : -1;
}

BOOL CDialogWindow::EndDialog(INT_PTR result) {
    return ::EndDialog(Window, result);
}

void CDialogWindow::CenterWindow() {
    HWND owner = GetWindow(Window, GW_OWNER);
    if (owner && (!IsWindowVisible(owner) || IsIconic(owner))) owner = nullptr;
    RECT dialog{};
    RECT workArea{};
    GetWindowRect(Window, &dialog);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    RECT reference = workArea;
    if (owner) GetWindowRect(owner, &reference);
    const IntPoint corner = CentredPosition(ToIntRect(reference), ToIntRect(workArea), dialog.right - dialog.left,
                                            dialog.bottom - dialog.top);
    SetWindowPos(Window, nullptr, corner.X, corner.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK CDialogWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = reinterpret_cast<CDialogWindow*>(GetWindowLongPtrA(window, DWLP_USER));
    if (!dialog) {
        dialog = std::exchange(DialogBeingStarted, nullptr);
        if (!dialog) return FALSE;
        dialog->Window = window;
        dialog->Started = true;
        SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
    }

    LRESULT result = 0;
    const BOOL handled = dialog->ProcessWindowMessage(window, message, wParam, lParam, result, 0);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, DWLP_USER, 0);
        dialog->Window = nullptr;
    }
    if (!handled) return FALSE;
    if (ResultIsReturned(message)) return static_cast<INT_PTR>(result);
    SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return TRUE;
}
