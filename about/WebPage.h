#pragma once
// The web shortcut beside the program, which the About dialog opens. Main thread.

// Fills App.ModuleDirectory with the program's own directory, trailing
// separator included (empty if the path cannot be had), and returns it.
const char* GetModuleDirectory();
// Opens App.WebShortcutName in the program's directory with the shell's "open".
void OpenWebPage();
