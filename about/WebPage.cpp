#include "about/WebPage.h"

#include "about/ModuleDirectory.h"
#include "state/AppState.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

const char* GetModuleDirectory() {
    const DWORD length = GetModuleFileNameA(GetModuleHandleA(nullptr), App.ModuleDirectory, ModuleDirectorySize);
    TrimToDirectory(App.ModuleDirectory, length, ModuleDirectorySize);
    return App.ModuleDirectory;
}

void OpenWebPage() {
    const std::string shortcut = std::string(GetModuleDirectory()) + App.WebShortcutName;
    // Whatever the shell makes of a missing or unassociated shortcut is its own
    // business; the dialog stays as it is.
    ShellExecuteA(nullptr, "open", shortcut.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
