#pragma once
// What the stored settings mean once read: which stored values count, and how
// each one is taken into the state. Portable, so the rules are tested natively;
// the registry itself is in Settings.cpp and WindowPlacement.cpp.

#include "state/values/DisplayModes.h"
#include "state/values/IntRect.h"
#include "state/values/SourceChoice.h"

#include <cstdint>
#include <optional>
#include <string>

struct AppState;

inline constexpr char SettingsKeyPath[] = "SOFTWARE\\Quorvane\\Tolmira";
// The registry values' names under SettingsKeyPath.
inline constexpr char WorkModeValue[] = "WorkMode";
inline constexpr char LargeSpectrumValue[] = "LargeSpectrum";
inline constexpr char ColorModeValue[] = "ColorMode";
inline constexpr char FrequencyScaleValue[] = "FrequencyScale";
inline constexpr char AverageValue[] = "Average";
inline constexpr char PeakTraceValue[] = "PeakTrace";
inline constexpr char LevelScaleValue[] = "LevelScale";
inline constexpr char LevelFloorValue[] = "LevelFloor";
inline constexpr char RowStepValue[] = "RowStep";
inline constexpr char TransformSizeValue[] = "TransformSize";
inline constexpr char WindowPlacementValue[] = "WindowPlacement";
inline constexpr char InputKindValue[] = "InputKind";
inline constexpr char InputIdValue[] = "InputId";
inline constexpr char InputNameValue[] = "InputName";

// What a missing or unreadable value reads as.
inline constexpr uint32_t DefaultWorkMode = WaterfallMode;
inline constexpr uint32_t DefaultLargeSpectrum = LargeSpectrumOn;
inline constexpr uint32_t DefaultColorMode = GreenScheme;
inline constexpr uint32_t DefaultFrequencyScale = LinearScale;
inline constexpr uint32_t DefaultAverage = AverageOff;
inline constexpr uint32_t DefaultPeakTrace = PeakTraceNone;
inline constexpr uint32_t DefaultLevelScale = AutomaticLevels;
inline constexpr uint32_t DefaultLevelFloor = DefaultFloorDepth;
inline constexpr uint32_t DefaultRowStepValue = DefaultRowStep;
inline constexpr uint32_t DefaultTransformSizeValue = DefaultTransformSize;

inline constexpr uint32_t StoredDwordType = 4;   // REG_DWORD
inline constexpr uint32_t StoredBinaryType = 3;  // REG_BINARY
inline constexpr uint32_t StoredStringType = 1;  // REG_SZ
// The longest identifier or device name kept, in UTF-16 code units (without
// the terminating zero). Endpoint identifiers run to about 55 and friendly
// names to a few dozen; a longer stored text is taken as damaged.
inline constexpr uint32_t MaxStoredTextUnits = 1024;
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
// a field. The display mode is one of three (0 to 2): a value out of that
// range keeps the field's current value.
int32_t AcceptOneOfThree(uint32_t read, int32_t current);
// Any value but 0 is the wide spectrum.
int32_t AcceptLargeSpectrum(uint32_t read);
// 1 is the logarithmic axis; every other value the linear one.
int32_t AcceptFrequencyScale(uint32_t read);
// 1 is the averaged curve; every other value is none.
int32_t AcceptAverage(uint32_t read);
// 0, 1 or 2 (none, peak hold, max hold); every other value is none.
int32_t AcceptPeakTrace(uint32_t read);
// The four schemes, 0 to 3 (3 is heat); a value above keeps the field's value.
int32_t AcceptColorMode(uint32_t read, int32_t current);
// 1 is the dBFS scale; every other value the automatic one.
int32_t AcceptLevelScale(uint32_t read);
// A floor depth from 40 to 160 dB, whole; anything else is the default 120.
int32_t AcceptLevelFloor(uint32_t read);
// One of the T key's steps (8192, 4096, 2048 or 1024 samples); any other value
// is the default, 8192.
int32_t AcceptRowStep(uint32_t read);
// One of the F key's sizes (4096, 8192, 16384 or 32768 points); any other
// value is the default, 8192.
int32_t AcceptTransformSize(uint32_t read);

// The outcome of querying one text value, as the wide registry calls give it.
struct StoredText {
    bool Queried = false;  // the key opened and the query succeeded
    bool TooLong = false;  // the value held more than its buffer of MaxStoredTextUnits + 1 units
    uint32_t Type = 0;     // the stored registry type
    uint32_t Size = 0;     // bytes the query returned
    std::u16string Units;  // the first Size / 2 code units returned
};

// A text is readable only as a REG_SZ of whole UTF-16 code units that are
// valid UTF-16 and, up to the first zero, at most MaxStoredTextUnits long.
// Gives it as UTF-8, or nothing.
std::optional<std::string> AcceptStoredText(const StoredText& stored);

// The stored source, or the default input when the stored values are bad: an
// unknown kind (or one not readable as a REG_DWORD), or for a recording
// device an InputName that is missing, empty or unreadable, or an InputId
// that is there but unreadable (a missing one is an empty identifier). The
// default input and the playback carry no identifier and no name.
SourceChoice AcceptSource(uint32_t kind, const StoredText& id, const StoredText& name);

using SettingReader = uint32_t (*)(const char* name, uint32_t fallback);
using SettingWriter = void (*)(const char* name, uint32_t value);
using TextReader = StoredText (*)(const char* name);
using TextWriter = void (*)(const char* name, const std::u16string& units);

// Reads WorkMode, LargeSpectrum, ColorMode, FrequencyScale, Average, PeakTrace,
// LevelScale, LevelFloor, RowStep and TransformSize in that order into the state.
// RequestedMode follows the loaded WorkMode: the first resize installs
// RequestedMode, and would otherwise replace a stored mode with the default.
void LoadSettingsInto(AppState& state, SettingReader read);
// Writes WorkMode, LargeSpectrum, ColorMode, FrequencyScale, Average, PeakTrace,
// LevelScale, LevelFloor, RowStep and TransformSize in that order.
void SaveSettingsFrom(const AppState& state, SettingWriter write);

// Reads InputKind, InputId and InputName in that order into state.Source.
void LoadSourceInto(AppState& state, SettingReader read, TextReader readText);
// Writes InputKind, InputId and InputName in that order from state.Source;
// the default input and the playback store empty texts, so nothing of an
// earlier device is left behind.
void SaveSourceFrom(const AppState& state, SettingWriter write, TextWriter writeText);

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
