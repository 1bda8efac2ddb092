#pragma once
// The key commands of both programs' window procedures. Main thread.

#include <cstdint>

// Whose command keys a window serves. The display's keys (space, C, W, H, S, L,
// I) are both programs'; A (the About box) and P (hold) are the analyser's
// alone. The saver has neither the box nor a hold, so there A and P end the run
// as every other key does.
enum class CommandKeys { Analyser, Saver };

// Returns true when virtualKey is one of keys' command keys and its command was
// applied. repeated is the key-down message's previous-state bit: the keyboard
// repeating a held key.
bool HandleCommandKey(uint32_t virtualKey, bool repeated, CommandKeys keys);

// True when a key-down message's key data (its LPARAM) says the key was already
// down: a repeat of a held key.
constexpr bool KeyDownRepeats(int64_t keyData) { return (keyData & (int64_t{1} << 30)) != 0; }
