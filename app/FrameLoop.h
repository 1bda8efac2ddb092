#pragma once
// The idle-time frame loop and the key commands, shared by the analyser and the saver.

#include <cstdint>

// Runs until WM_QUIT; returns its wParam. The saver passes aboutAllowed = false.
int32_t RunFrameLoop(bool aboutAllowed);
void IdleStep(bool aboutAllowed);

// The key commands. Returns true when virtualKey is one of the command keys
// (space, C, W, H, S, and A when aboutAllowed) and its command was applied.
bool HandleCommandKey(uint32_t virtualKey, bool aboutAllowed);
