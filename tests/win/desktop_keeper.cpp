// desktop_keeper READYFILE: holds the Wine prefix's desktop for the whole run of
// the Windows tests (tests/win/desktop_keeper.sh starts it before the first test
// and ends it after the last). Wine closes a prefix's desktop a second after the
// last program on it has ended, and then shuts the prefix's server down, which
// ends every process still attached to it. Between two test programs that
// happens whenever the next one is slow to start or the last one slow to end:
// a test that starts then finds no desktop to make its windows on, and one whose
// end (Mesa's threads, the audio connection) outlasts the shutdown is killed
// after its tests have passed. With this program on the desktop neither happens.
// Writes READYFILE once it holds the desktop, then waits to be ended.

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR readyFile, int) {
    // The first call into the window manager attaches the process to the desktop.
    if (GetDesktopWindow() == nullptr) return 1;
    const HANDLE ready = CreateFileA(readyFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(ready);
    Sleep(INFINITE);
    return 0;
}
