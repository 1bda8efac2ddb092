#pragma once
// The analyser's life from window class to exit code: start-up in order, the
// frame loop, and shutdown in order.

#include "shell/Session.h"

#include <windows.h>

#include <cstdint>

int32_t RunAnalyser(HINSTANCE instance, int showCommand);
