#pragma once
// The key commands of both programs' window procedures. Main thread.

#include <cstdint>

// Returns true when virtualKey is one of the command keys (space, C, W, H, S,
// L, I, and A when aboutAllowed) and its command was applied.
bool HandleCommandKey(uint32_t virtualKey, bool aboutAllowed);
