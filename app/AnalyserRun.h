#pragma once
// The analyser's life from window class to exit code: start-up in order, the
// frame loop, and shutdown in order.

#include <windows.h>

#include <cstdint>

// Exit code when the window class or the main window cannot be made.
inline constexpr int32_t StartFailedExitCode = static_cast<int32_t>(0x80004005);

int32_t RunAnalyser(HINSTANCE instance, int showCommand);
