// Reads the About box of a running program from outside it, for the release's
// end-to-end test: the program carries a manifest that gives its dialogs the
// version 6 common controls, and the box must still be laid out as its template
// says.
//
//   about_layout_probe PROGRAM OUTFILE SECONDS
//       Waits up to SECONDS for a visible top-level window titled "About" of
//       another process, then writes to OUTFILE one line per window:
//         shown ID CLASS LEFT TOP RIGHT BOTTOM TEXT
//       for the box's client area (ID 0, the caption as TEXT) and each of its
//       controls, rectangles in the box's client coordinates, an icon's TEXT
//       written "(icon)";
//         template ID CLASS LEFT TOP RIGHT BOTTOM TEXT
//       the same for dialog 104 of PROGRAM made here, hidden, in a process with
//       no manifest, so with the system's default controls; and
//         module PATH
//       for every comctl32.dll that the box's process has loaded. Exit code 1 if
//       no box appeared, 2 if the template could not be made, 3 if OUTFILE could
//       not be written.

#define PSAPI_VERSION 2
#include "tests/win/probe_file.h"

#include <windows.h>
#include <psapi.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int AboutDialogId = 104;

struct Search {
    DWORD OwnProcess;
    HWND Found;
};

BOOL CALLBACK FindForeignAbout(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    char title[16] = {};
    GetWindowTextA(window, title, sizeof title);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->OwnProcess || !IsWindowVisible(window) || std::string(title) != "About") return TRUE;
    search->Found = window;
    return FALSE;
}

HWND WaitForAbout(double seconds) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    for (;;) {
        Search search{GetCurrentProcessId(), nullptr};
        EnumWindows(FindForeignAbout, reinterpret_cast<LPARAM>(&search));
        if (search.Found || GetTickCount64() > deadline) return search.Found;
        Sleep(50);
    }
}

std::string Line(const char* kind, HWND dialog, HWND window) {
    RECT rect{};
    if (window == dialog) {
        GetClientRect(dialog, &rect);
    } else {
        GetWindowRect(window, &rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    }
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    // An icon control's text is the icon's resource number in binary, which
    // each side of a process boundary hands over differently.
    char text[128] = "(icon)";
    if ((GetWindowLongA(window, GWL_STYLE) & SS_TYPEMASK) != SS_ICON || std::string(className) != "Static")
        GetWindowTextA(window, text, sizeof text);
    const int id = window == dialog ? 0 : GetDlgCtrlID(window);
    char line[320];
    std::snprintf(line, sizeof line, "%s %d %s %ld %ld %ld %ld %s\n", kind, id, className, rect.left, rect.top,
                  rect.right, rect.bottom, text);
    return line;
}

std::string Layout(const char* kind, HWND dialog) {
    std::string lines = Line(kind, dialog, dialog);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        lines += Line(kind, dialog, child);
    return lines;
}

INT_PTR CALLBACK TemplateProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

// Dialog 104 of the program file as this process's dialog manager lays it out.
bool TemplateLayout(const char* program, std::string& lines) {
    HMODULE module = LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return false;
    HWND dialog = CreateDialogParamA(module, MAKEINTRESOURCEA(AboutDialogId), nullptr, TemplateProc, 0);
    if (dialog) {
        lines = Layout("template", dialog);
        DestroyWindow(dialog);
    }
    FreeLibrary(module);
    return dialog != nullptr;
}

std::string CommonControlsOf(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process) return {};
    HMODULE modules[512];
    DWORD bytes = 0;
    std::string lines;
    if (EnumProcessModules(process, modules, sizeof modules, &bytes)) {
        for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i) {
            char path[MAX_PATH] = {};
            GetModuleFileNameExA(process, modules[i], path, MAX_PATH);
            std::string lower = path;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower.size() >= 12 && lower.compare(lower.size() - 12, 12, "comctl32.dll") == 0)
                lines += std::string("module ") + path + "\n";
        }
    }
    CloseHandle(process);
    return lines;
}


}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: about_layout_probe PROGRAM OUTFILE SECONDS\n");
        return 2;
    }
    HWND about = WaitForAbout(std::atof(argv[3]));
    if (!about) return 1;
    std::string report = Layout("shown", about);
    std::string expected;
    if (!TemplateLayout(argv[1], expected)) return 2;
    report += expected + CommonControlsOf(about);
    return WriteWholeFile(argv[2], report) ? 0 : 3;
}
