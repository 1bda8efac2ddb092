/*
 * Carries out the copy and save commands on the main window's picture. Both first take the picture
 * into memory and stop with a message box if that fails, so neither the clipboard nor a file is
 * touched without one. The message box and the save dialog each run between EnterModalLoop and
 * LeaveModalLoop, which must stay paired: the count they keep runs the timer that drives the
 * display meanwhile.
 */
#include "shell/commands/KeepCommands.h"

#include "export/Clipboard.h"
#include "export/ErrorText.h"
#include "export/FileCommit.h"
#include "export/PngFile.h"
#include "export/SaveDialog.h"
#include "shell/keep/KeptData.h"
#include "shell/loop/ModalLoops.h"
#include "state/AppState.h"

#include <windows.h>

namespace {

constexpr wchar_t CopyTitle[] = L"Copy picture";
constexpr wchar_t SaveTitle[] = L"Save picture and spectrum";

// A box of its own modal loop: the display goes on under it.
void TellFailure(const wchar_t* title, const std::wstring& what, HRESULT result) {
    const std::wstring text = what + L"\n\n" + SystemErrorText(result);
    EnterModalLoop();
    MessageBoxW(App.MainWindow, text.c_str(), title, MB_OK | MB_ICONWARNING);
    LeaveModalLoop();
    App.FrameNeeded = 1;
}

// A last error of 0 would convert to S_OK and read as success, so E_FAIL stands in for it; error
// 5, for example, gives 0x80070005.
HRESULT LastErrorResult() {
    const DWORD error = GetLastError();
    return error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

std::optional<std::wstring> AskPath() {
    EnterModalLoop();
    std::optional<std::wstring> path = AskSavePath(App.MainWindow);
    LeaveModalLoop();
    App.FrameNeeded = 1;
    return path;
}

}  // namespace

void CopyPicture() {
    PictureBits picture;
    const HRESULT taken = TakeMainPicture(picture);
    if (FAILED(taken)) return TellFailure(CopyTitle, L"The picture could not be read from the display.", taken);
    if (!CopyPictureToClipboard(App.MainWindow, picture))
        TellFailure(CopyTitle, L"The picture could not be put on the clipboard.", LastErrorResult());
}

void SavePictureAndSpectrum() {
    PictureBits picture;
    const HRESULT taken = TakeMainPicture(picture);
    if (FAILED(taken)) return TellFailure(SaveTitle, L"The picture could not be read from the display.", taken);
    // Taken before the dialog opens: the display goes on under it, and a spectrum read afterwards
    // could be newer than the picture.
    const std::string csv = CurrentCsvText();
    const std::optional<std::wstring> path = AskPath();
    if (!path) return;
    const std::wstring csvPath = WithExtension(*path, L".csv");
    const HRESULT written = WriteFilesWhole({
        {*path, [&](const std::wstring& to) { return WritePngFile(to, picture); }},
        {csvPath, [&](const std::wstring& to) { return WriteTextFile(to, csv); }},
    });
    if (FAILED(written)) TellFailure(SaveTitle, L"Nothing was saved as " + *path + L".", written);
}
