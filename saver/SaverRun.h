#pragma once
// The saver's three paths: the full-screen run, and the preview or the About
// box for the other command lines.

#include <windows.h>

#include <cstdint>

// The full-screen run from window class to exit code.
int32_t RunFullScreen(HINSTANCE instance, int showCommand);

// Every command line that does not ask for the full-screen run: "/p" with a
// live window shows the preview in it, "/c" the About box over the foreground
// window; anything else does nothing.
void RunSaverCommand(HINSTANCE instance, const char* lowered);

// The entry's whole choice: commandLine as the system passes it, any case.
int32_t RunSaver(HINSTANCE instance, const char* commandLine, int showCommand);
