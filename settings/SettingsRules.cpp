/*
 * Decides which stored values count and moves them between the registry and the program's state,
 * reaching the registry only through the function pointers passed in. On load, a reader supplies a
 * raw value or its fallback, an Accept function fits that to the field's range, and the result is
 * assigned. On save the fields go out unchecked, so the ranges are enforced only when values are
 * read back. The last two functions judge a stored window rectangle from plain numbers and touch
 * no state.
 */
#include "settings/SettingsRules.h"

#include "settings/Utf16Text.h"
#include "state/AppState.h"

#include <algorithm>

uint32_t StoredOrFallback(const StoredValue& stored, uint32_t fallback) {
    // The type alone does not settle the length: a value can be stored as a DWORD with fewer
    // bytes, which would fill only part of the four-byte buffer.
    const bool readable = stored.Queried && stored.Type == StoredDwordType && stored.Size == sizeof(uint32_t);
    return readable ? stored.Value : fallback;
}

int32_t AcceptOneOfThree(uint32_t read, int32_t current) {
    // The comparison is unsigned, so a stored 0xFFFFFFFF is a huge number and is refused rather
    // than taken as -1.
    return read <= 2 ? static_cast<int32_t>(read) : current;
}

int32_t AcceptLargeSpectrum(uint32_t read) {
    return read != 0 ? LargeSpectrumOn : LargeSpectrumOff;
}

int32_t AcceptFrequencyScale(uint32_t read) {
    return read == static_cast<uint32_t>(LogScale) ? LogScale : LinearScale;
}

int32_t AcceptAverage(uint32_t read) { return read == static_cast<uint32_t>(AverageOn) ? AverageOn : AverageOff; }

int32_t AcceptPeakTrace(uint32_t read) {
    return read <= static_cast<uint32_t>(MaxHold) ? static_cast<int32_t>(read) : PeakTraceNone;
}

int32_t AcceptColorMode(uint32_t read, int32_t current) {
    return read <= static_cast<uint32_t>(HeatScheme) ? static_cast<int32_t>(read) : current;
}

int32_t AcceptLevelScale(uint32_t read) {
    return read == static_cast<uint32_t>(DbfsLevels) ? DbfsLevels : AutomaticLevels;
}

int32_t AcceptLevelFloor(uint32_t read) {
    // Both ends count: 40 and 160 are kept, while 39 and 161 give 120.
    const bool inRange = read >= static_cast<uint32_t>(ShallowestFloorDepth) &&
                         read <= static_cast<uint32_t>(DeepestFloorDepth);
    return inRange ? static_cast<int32_t>(read) : DefaultFloorDepth;
}

int32_t AcceptRowStep(uint32_t read) {
    // Only an exact match is taken, with no rounding to the nearest step: 3000 gives 8192, not
    // 2048 or 4096.
    for (const int32_t step : RowSteps)
        if (read == static_cast<uint32_t>(step)) return step;
    return DefaultRowStep;
}

int32_t AcceptTransformSize(uint32_t read) {
    // The bound is tested before the cast, so a value above the int32_t range cannot reach
    // ValidTransformSize as a negative number.
    return read <= static_cast<uint32_t>(LargestTransformSize) ? ValidTransformSize(static_cast<int32_t>(read))
                                                               : DefaultTransformSize;
}

void LoadSettingsInto(AppState& state, SettingReader read) {
    state.WorkMode = AcceptOneOfThree(read(WorkModeValue, DefaultWorkMode), state.WorkMode);
    // Copied after the check, so a stored mode of 9 is refused and both fields hold the mode that
    // was current before.
    state.RequestedMode = state.WorkMode;
    state.LargeSpectrum = AcceptLargeSpectrum(read(LargeSpectrumValue, DefaultLargeSpectrum));
    state.ColorMode = AcceptColorMode(read(ColorModeValue, DefaultColorMode), state.ColorMode);
    state.FrequencyScale = AcceptFrequencyScale(read(FrequencyScaleValue, DefaultFrequencyScale));
    state.Average = AcceptAverage(read(AverageValue, DefaultAverage));
    state.PeakTrace = AcceptPeakTrace(read(PeakTraceValue, DefaultPeakTrace));
    state.LevelScale = AcceptLevelScale(read(LevelScaleValue, DefaultLevelScale));
    state.LevelFloor = AcceptLevelFloor(read(LevelFloorValue, DefaultLevelFloor));
    state.HistoryRowStep = AcceptRowStep(read(RowStepValue, DefaultRowStepValue));
    state.TransformSize = AcceptTransformSize(read(TransformSizeValue, DefaultTransformSizeValue));
}

void SaveSettingsFrom(const AppState& state, SettingWriter write) {
    write(WorkModeValue, static_cast<uint32_t>(state.WorkMode.load()));
    write(LargeSpectrumValue, static_cast<uint32_t>(state.LargeSpectrum.load()));
    write(ColorModeValue, static_cast<uint32_t>(state.ColorMode));
    write(FrequencyScaleValue, static_cast<uint32_t>(state.FrequencyScale));
    write(AverageValue, static_cast<uint32_t>(state.Average.load()));
    write(PeakTraceValue, static_cast<uint32_t>(state.PeakTrace));
    write(LevelScaleValue, static_cast<uint32_t>(state.LevelScale));
    write(LevelFloorValue, static_cast<uint32_t>(state.LevelFloor));
    write(RowStepValue, static_cast<uint32_t>(state.HistoryRowStep.load()));
    write(TransformSizeValue, static_cast<uint32_t>(state.TransformSize.load()));
}

std::optional<std::string> AcceptStoredText(const StoredText& stored) {
    // TooLong needs its own test because ReadSettingText also sets Queried for a text that
    // overflowed its buffer. An odd size, such as 7 bytes, would end in half a code unit.
    if (!stored.Queried || stored.TooLong || stored.Type != StoredStringType || stored.Size % 2 != 0) return std::nullopt;
    // As the system's own readers do, the text ends at its first zero (a
    // value written without one simply ends at its size).
    const std::u16string units = stored.Units.substr(0, std::min(stored.Units.find(u'\0'), size_t{stored.Size / 2}));
    // A text of 1025 units and its zero still fits ReadSettingText's buffer, so it arrives without
    // TooLong and is refused here. Units after the first zero do not count towards the length.
    if (units.size() > MaxStoredTextUnits) return std::nullopt;
    return Utf16ToUtf8(units);
}

SourceChoice AcceptSource(uint32_t kind, const StoredText& id, const StoredText& name) {
    switch (kind) {
    case static_cast<uint32_t>(SourceKind::DefaultInput):
        return {};
    case static_cast<uint32_t>(SourceKind::Playback):
        return {SourceKind::Playback, "", ""};
    case static_cast<uint32_t>(SourceKind::RecordingDevice): {
        // A failed query skips AcceptStoredText, which would give nothing and so lose the device.
        // The name has no such bypass, so a missing name does lose it.
        const std::optional<std::string> endpointId = id.Queried ? AcceptStoredText(id) : std::string();
        const std::optional<std::string> fullName = AcceptStoredText(name);
        if (!endpointId || !fullName || fullName->empty()) return {};
        return {SourceKind::RecordingDevice, *endpointId, *fullName};
    }
    default:
        return {};
    }
}

void LoadSourceInto(AppState& state, SettingReader read, TextReader readText) {
    const uint32_t kind = read(InputKindValue, static_cast<uint32_t>(SourceKind::DefaultInput));
    const StoredText id = readText(InputIdValue);
    const StoredText name = readText(InputNameValue);
    // The choice is replaced as a whole, so a refused device leaves no part of the earlier source
    // behind.
    state.Source = AcceptSource(kind, id, name);
}

void SaveSourceFrom(const AppState& state, SettingWriter write, TextWriter writeText) {
    const SourceChoice& source = state.Source;
    const bool device = source.Kind == SourceKind::RecordingDevice;
    write(InputKindValue, static_cast<uint32_t>(source.Kind));
    // Bytes that are not UTF-8 are stored as U+FFFD, so such a text reads back changed.
    writeText(InputIdValue, device ? Utf8ToUtf16(source.EndpointId) : std::u16string());
    writeText(InputNameValue, device ? Utf8ToUtf16(source.Name) : std::u16string());
}

bool PlacementUsable(uint32_t queriedSize, uint32_t lengthField, uint32_t showState) {
    // RestoreWindowPlacement sets the length field before its query, so a record too short to
    // overwrite it would still show the right length; the queried size catches that.
    return queriedSize == PlacementRecordSize && lengthField == PlacementRecordSize &&
           showState == NormalShowState;
}

bool PlacementReachable(const IntRect& normal, const IntRect& workArea, const WindowFrameSize& frame) {
    // In 64 bits: a record's corners may sit at the limits of int32_t.
    const int64_t width = int64_t{normal.right} - normal.left;
    const int64_t height = int64_t{normal.bottom} - normal.top;
    // An inverted rectangle needs no test of its own: left 300 and right 100 give a width of -200,
    // below the minimum.
    if (width < frame.MinWidth || height < frame.MinHeight) return false;

    const int64_t captionBottom = int64_t{normal.top} + frame.CaptionHeight;
    const int64_t shownWidth =
        std::min<int64_t>(normal.right, workArea.right) - std::max<int64_t>(normal.left, workArea.left);
    const int64_t shownHeight =
        std::min<int64_t>(captionBottom, workArea.bottom) - std::max<int64_t>(normal.top, workArea.top);
    // Each overlap is the nearer end minus the farther start. A window from 1900 to 2700 on a work
    // area from 0 to 1920 shows 1920 - 1900 = 20 pixels, fewer than 48, and is refused. A strip
    // wholly outside gives a negative overlap; testing the two separately keeps two negatives from
    // passing as an area.
    return shownWidth >= GrabbableCaptionWidth && shownHeight >= GrabbableCaptionHeight;
}
