#pragma once
// The key commands of both programs' window procedures. Main thread.

#include <cstdint>

// Returns true when virtualKey is one of the command keys (space, C, W, H, S,
// L, I, and A and P when aboutAllowed: the analyser's) and its command was applied. repeated is the
// key-down message's previous-state bit: the keyboard repeating a held key.
bool HandleCommandKey(uint32_t virtualKey, bool repeated, bool aboutAllowed);

// True when a key-down message's key data (its LPARAM) says the key was already
// down: a repeat of a held key.
constexpr bool KeyDownRepeats(int64_t keyData) { return (keyData & (int64_t{1} << 30)) != 0; }
