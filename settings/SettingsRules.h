#pragma once
// What the stored settings mean once read: which stored values count, and how
// each one is taken into the state. Portable, so the rules are tested natively;
// the registry itself is in Settings.cpp and WindowPlacement.cpp.

#include "state/IntRect.h"

#include <cstdint>

struct AppState;

inline constexpr char SettingsKeyPath[] = "SOFTWARE\\Quorvane\\Tolmira";
inline constexpr char WorkModeName[] = "WorkMode";
inline constexpr char LargeSpectrumName[] = "LargeSpectrum";
inline constexpr char ColorModeName[] = "ColorMode";
inline constexpr char WindowPlacementName[] = "WindowPlacement";

// What a missing or unreadable value reads as.
inline constexpr uint32_t DefaultWorkMode = 1;
inline constexpr uint32_t DefaultLargeSpectrum = 1;
inline constexpr uint32_t DefaultColorMode = 1;

inline constexpr uint32_t StoredDwordType = 4;   // REG_DWORD
inline constexpr uint32_t StoredBinaryType = 3;  // REG_BINARY
inline constexpr uint32_t PlacementRecordSize = 44;
inline constexpr uint32_t NormalShowState = 1;

// The outcome of querying one setting into a 4-byte buffer.
struct StoredValue {
    bool Queried = false;  // the key opened and the query succeeded
    uint32_t Type = 0;     // the stored registry type
    uint32_t Size = 0;     // bytes the query returned
    uint32_t Value = 0;
};

// A setting is readable only as a 4-byte REG_DWORD; anything else reads as the
// fallback.
uint32_t StoredOrFallback(const StoredValue& stored, uint32_t fallback);

// Values as ReadSetting returns them (the fallback already applied), taken into
// a field: an out-of-range mode keeps the field's current value.
int32_t AcceptWorkMode(uint32_t read, int32_t current);
int32_t AcceptLargeSpectrum(uint32_t read);
int32_t AcceptColorMode(uint32_t read, int32_t current);

using SettingReader = uint32_t (*)(const char* name, uint32_t fallback);
using SettingWriter = void (*)(const char* name, uint32_t value);

// Reads WorkMode, LargeSpectrum and ColorMode in that order into the state.
// RequestedMode follows the loaded WorkMode: the first resize installs
// RequestedMode, and would otherwise replace a stored mode with the default.
void LoadSettingsInto(AppState& state, SettingReader read);
// Writes WorkMode, LargeSpectrum and ColorMode in that order.
void SaveSettingsFrom(const AppState& state, SettingWriter write);

// A stored window placement is applied only when the query returned the whole
// record, the record names its own size, and it is in the normal show state.
bool PlacementUsable(uint32_t queriedSize, uint32_t lengthField, uint32_t showState);

// The outer size of the smallest window a user can still work with (a 24-pixel-wide
// client under a whole caption), and the height of the caption strip at its top.
struct WindowFrameSize {
    int32_t MinWidth = 0;
    int32_t MinHeight = 0;
    int32_t CaptionHeight = 0;
};

// How much of the caption strip must lie in a work area for the user to grab it.
inline constexpr int32_t GrabbableCaptionWidth = 48;
inline constexpr int32_t GrabbableCaptionHeight = 8;

// A stored normal rectangle is applied only when it is at least the smallest usable
// window (so neither inverted nor empty) and at least GrabbableCaptionWidth x
// GrabbableCaptionHeight pixels of its caption strip lie inside workArea, the work
// area of the monitor nearest to it, in the same coordinates (so a window narrower
// than GrabbableCaptionWidth never passes). Any int32_t values are
// safe, the limits of the type included.
bool PlacementReachable(const IntRect& normal, const IntRect& workArea, const WindowFrameSize& frame);
