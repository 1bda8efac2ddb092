#pragma once
// The idle-time frame loop, shared by the analyser and the saver.

#include <cstdint>

// Runs until WM_QUIT; returns its wParam. The saver passes aboutAllowed = false.
int32_t RunFrameLoop(bool aboutAllowed);
void IdleStep(bool aboutAllowed);
