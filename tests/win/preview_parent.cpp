// A stand-in for the display control panel's preview box, for the screen
// saver's end-to-end tests.
//
//   preview_parent window OUTFILE WIDTH HEIGHT [X Y]
//       Shows a borderless top-level window whose client area is WIDTH x HEIGHT
//       at screen position (X, Y) (default 100, 100), painted grey, and writes
//       "HWND X Y WIDTH HEIGHT" (the handle in decimal, the client area's screen
//       position) to OUTFILE. Its first child window gets the keyboard focus
//       once shown, as the control panel gives it to the saver's preview. Runs
//       until the window is closed; exit code 0.
//   preview_parent stale OUTFILE
//       Writes the handle of a window that it made and destroyed again.
//   preview_parent desktop OUTFILE
//       Writes the handle of the desktop window.
//   preview_parent close HWND
//       Posts WM_CLOSE to the window; exit code 0 if it was a window, else 1.
//   preview_parent child HWND OUTFILE SECONDS
//       Waits up to SECONDS for a first child of the window to be shown and writes
//       "CHILD VISIBLE LEFT TOP RIGHT BOTTOM CLASS TITLE" (the rectangle in the
//       window's client coordinates) to OUTFILE; exit code 1 if none appeared.
//   preview_parent owner TITLE OUTFILE SECONDS
//       Waits up to SECONDS for a visible top-level window titled TITLE and
//       writes "WINDOW OWNER" (both in decimal) to OUTFILE; exit code 1 if none
//       appeared.
//   preview_parent dialog TITLE OUTFILE SECONDS
//       As owner, for a dialog box (a message box among them), followed by one line
//       "CLASS TEXT" for each of its child windows (line breaks in TEXT as spaces).

#include "tests/win/probe_file.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char ClassName[] = "VARNELSCOPE_PREVIEW_PARENT";
constexpr char Title[] = "Preview parent";
constexpr UINT_PTR FocusTimer = 1;


std::string Decimal(HWND window) {
    return std::to_string(reinterpret_cast<intptr_t>(window));
}

HWND ParseHandle(const char* text) {
    return reinterpret_cast<HWND>(static_cast<intptr_t>(std::strtoll(text, nullptr, 10)));
}

// The preview runs on another process's thread; like the control panel's box,
// share its keyboard state so that the focus can be handed to it.
void FocusFirstChild(HWND window) {
    HWND child = GetWindow(window, GW_CHILD);
    if (!child || !IsWindowVisible(child)) return;
    KillTimer(window, FocusTimer);
    const DWORD childThread = GetWindowThreadProcessId(child, nullptr);
    AttachThreadInput(GetCurrentThreadId(), childThread, TRUE);
    SetFocus(child);
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == FocusTimer) FocusFirstChild(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool RegisterParentClass(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ParentProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(RGB(96, 96, 96));
    windowClass.lpszClassName = ClassName;
    return RegisterClassExA(&windowClass) != 0;
}

int ShowParent(HINSTANCE instance, const char* outFile, int width, int height, int x, int y) {
    if (!RegisterParentClass(instance)) return 2;
    // WS_POPUP has no frame, so the client area is the whole window.
    HWND window = CreateWindowExA(0, ClassName, Title, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                  x, y, width, height, nullptr, nullptr, instance, nullptr);
    if (!window) return 3;
    SetForegroundWindow(window);
    UpdateWindow(window);
    SetTimer(window, FocusTimer, 20, nullptr);

    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT client{};
    GetClientRect(window, &client);
    const std::string line = Decimal(window) + " " + std::to_string(origin.x) + " " +
                             std::to_string(origin.y) + " " + std::to_string(client.right) + " " +
                             std::to_string(client.bottom) + "\n";
    if (!WriteWholeFile(outFile, line)) return 4;

    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

int WriteStaleHandle(HINSTANCE instance, const char* outFile) {
    if (!RegisterParentClass(instance)) return 2;
    HWND window = CreateWindowExA(0, ClassName, Title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  instance, nullptr);
    if (!window) return 3;
    DestroyWindow(window);
    if (IsWindow(window)) return 5;
    return WriteWholeFile(outFile, Decimal(window) + "\n") ? 0 : 4;
}

bool PastDeadline(DWORD deadline) {
    return static_cast<LONG>(GetTickCount() - deadline) > 0;
}

int WriteChild(HWND window, const char* outFile, int seconds) {
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    for (;;) {
        // A child is made first and shown next: wait for it to show, up to the deadline.
        HWND child = GetWindow(window, GW_CHILD);
        if (child && (IsWindowVisible(child) || PastDeadline(deadline))) {
            RECT area{};
            GetWindowRect(child, &area);
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&area), 2);
            char className[256] = {};
            char title[256] = {};
            GetClassNameA(child, className, sizeof(className));
            GetWindowTextA(child, title, sizeof(title));
            char line[640];
            std::snprintf(line, sizeof(line), "%s %d %ld %ld %ld %ld %s %s\n", Decimal(child).c_str(),
                          IsWindowVisible(child) ? 1 : 0, area.left, area.top, area.right,
                          area.bottom, className, title);
            return WriteWholeFile(outFile, line) ? 0 : 4;
        }
        if (PastDeadline(deadline)) return 1;
        Sleep(50);
    }
}

int WriteOwner(const char* title, const char* outFile, int seconds) {
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    for (;;) {
        HWND window = FindWindowA(nullptr, title);
        if (window && IsWindowVisible(window)) {
            const std::string line = Decimal(window) + " " + Decimal(GetWindow(window, GW_OWNER)) + "\n";
            return WriteWholeFile(outFile, line) ? 0 : 4;
        }
        if (PastDeadline(deadline)) return 1;
        Sleep(50);
    }
}

BOOL CALLBACK AddChildLine(HWND child, LPARAM lines) {
    char className[64] = "";
    GetClassNameA(child, className, sizeof className);
    char text[512] = "";
    GetWindowTextA(child, text, sizeof text);
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    *reinterpret_cast<std::string*>(lines) += std::string(className) + " " + text + "\n";
    return TRUE;
}

int WriteDialog(const char* title, const char* outFile, int seconds) {
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    for (;;) {
        HWND dialog = FindWindowA("#32770", title);
        if (dialog && IsWindowVisible(dialog)) {
            std::string lines = Decimal(dialog) + " " + Decimal(GetWindow(dialog, GW_OWNER)) + "\n";
            EnumChildWindows(dialog, AddChildLine, reinterpret_cast<LPARAM>(&lines));
            return WriteWholeFile(outFile, lines) ? 0 : 4;
        }
        if (PastDeadline(deadline)) return 1;
        Sleep(50);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const int argc = __argc;
    char** argv = __argv;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "window" && (argc == 5 || argc == 7)) {
        const int x = argc == 7 ? std::atoi(argv[5]) : 100;
        const int y = argc == 7 ? std::atoi(argv[6]) : 100;
        return ShowParent(instance, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), x, y);
    }
    if (mode == "stale" && argc == 3) return WriteStaleHandle(instance, argv[2]);
    if (mode == "desktop" && argc == 3) return WriteWholeFile(argv[2], Decimal(GetDesktopWindow()) + "\n") ? 0 : 1;
    if (mode == "close" && argc == 3) {
        HWND window = ParseHandle(argv[2]);
        return IsWindow(window) && PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (mode == "child" && argc == 5)
        return WriteChild(ParseHandle(argv[2]), argv[3], std::atoi(argv[4]));
    if (mode == "owner" && argc == 5) return WriteOwner(argv[2], argv[3], std::atoi(argv[4]));
    if (mode == "dialog" && argc == 5) return WriteDialog(argv[2], argv[3], std::atoi(argv[4]));
    return 64;
}
