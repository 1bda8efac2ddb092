#pragma once
// A small modal-dialog base: runs a dialog template of the program's own
// resources and hands every message of the dialog to the object's
// ProcessWindowMessage. The object is found from the dialog window itself, so
// the template's creation parameter stays free (it is always 0).

#include <windows.h>

class CDialogWindow {
public:
    CDialogWindow() = default;
    virtual ~CDialogWindow() = default;
    CDialogWindow(const CDialogWindow&) = delete;
    CDialogWindow& operator=(const CDialogWindow&) = delete;

    // Returns TRUE when handled, with the message result in result; FALSE gives
    // the message the dialog manager's default treatment. mapId 0 is the only
    // message map of a dialog.
    virtual BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                      DWORD mapId = 0) = 0;

    // The dialog's window while it exists, null before and after.
    HWND Window = nullptr;

protected:
    // Shows dialog template templateId modally, owned by owner. Returns the value
    // given to EndDialog, or -1 when the dialog cannot start.
    INT_PTR RunModal(int templateId, HWND owner);
    BOOL EndDialog(INT_PTR result);
    // Centres the dialog over its owner, or over the work area when the owner is
    // missing, hidden or minimised, and keeps it inside the work area.
    void CenterWindow();

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Started = false;
};
