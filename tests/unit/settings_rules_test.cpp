/*
 * Pins how stored settings become program state and go back. The early tests feed single raw
 * values to the Accept rules, which return either a valid setting, a fixed default or the value
 * already held. The load and save tests then run whole AppState objects through in-memory stores
 * that log each call, so names, order and fallbacks are checked as well as results. The last tests
 * decide whether a stored window placement may be applied. The stores are static and shared
 * between tests, so a test has to empty them before use.
 */
#include "settings/SettingsRules.h"

#include "state/AppState.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Both types appear here only to be refused by the dword rule.
constexpr uint32_t Sz = 1;      // REG_SZ
constexpr uint32_t Qword = 11;  // REG_QWORD

TEST(SettingsRules, OnlyAFourByteDwordIsReadable) {
    struct Case {
        const char* what;
        StoredValue stored;
        uint32_t expected;
    };
    // A row gives the query's success, the type, the size in bytes and the value. The fallback 77
    // differs from every stored value, so a result of 77 can only mean the stored one was refused.
    // A stored zero must come back as 0 and not be mistaken for a missing value.
    const Case cases[] = {
        {"a 4-byte REG_DWORD", {true, StoredDwordType, 4, 2}, 2},
        {"a stored zero", {true, StoredDwordType, 4, 0}, 0},
        {"the largest value", {true, StoredDwordType, 4, 0xFFFFFFFFu}, 0xFFFFFFFFu},
        {"query failed", {false, StoredDwordType, 4, 2}, 77},
        {"a string", {true, Sz, 4, 0x00323232}, 77},
        {"4 bytes of REG_BINARY", {true, StoredBinaryType, 4, 2}, 77},
        {"a REG_QWORD", {true, Qword, 4, 2}, 77},
        {"a short REG_DWORD", {true, StoredDwordType, 2, 2}, 77},
        {"an empty REG_DWORD", {true, StoredDwordType, 0, 0}, 77},
    };
    for (const Case& c : cases) EXPECT_EQ(StoredOrFallback(c.stored, 77), c.expected) << c.what;
}

TEST(SettingsRules, ModesOutsideTheirRangeKeepTheField) {
    struct Case {
        uint32_t read;
        int32_t current;
        int32_t expected;
    };
    // The last two rows guard the unsigned comparison: 0xFFFFFFFF turned into a signed number
    // first would be -1 and pass a check for at most 2.
    const Case cases[] = {
        {0, 1, 0}, {1, 0, 1}, {2, 1, 2}, {3, 1, 1}, {7, 0, 0}, {7, 2, 2}, {0xFFFFFFFFu, 1, 1}, {0x80000000u, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AcceptOneOfThree(c.read, c.current), c.expected) << c.read << " over " << c.current;
}

TEST(SettingsRules, LevelScaleSchemeAndFloorTakeOnlyTheirOwnValues) {
    struct Case {
        const char* what;
        // A plain function pointer lets one table drive three rules. The scheme rule also needs
        // the current field, so a lambda without captures supplies BlueScheme and still converts
        // to this type.
        int32_t (*accept)(uint32_t);
        uint32_t read;
        int32_t expected;
    };
    const auto scheme = [](uint32_t read) { return AcceptColorMode(read, BlueScheme); };
    // The rules differ on bad input: level scale and floor return a fixed default, automatic and
    // 120, while the colour scheme returns the current field. The floor range is inclusive, 40 to
    // 160, and takes values between the steps, such as 95. A floor written as -120 arrives as
    // 4294967176 and so counts as too deep.
    const Case cases[] = {
        {"automatic", AcceptLevelScale, 0, AutomaticLevels},
        {"dBFS", AcceptLevelScale, 1, DbfsLevels},
        {"scale 2", AcceptLevelScale, 2, AutomaticLevels},
        {"scale all ones", AcceptLevelScale, 0xFFFFFFFFu, AutomaticLevels},
        {"heat", scheme, 3, HeatScheme},
        {"red", scheme, 0, RedScheme},
        {"scheme 4 keeps the field", scheme, 4, BlueScheme},
        {"scheme all ones keeps the field", scheme, 0xFFFFFFFFu, BlueScheme},
        {"floor 120", AcceptLevelFloor, 120, 120},
        {"shallowest floor", AcceptLevelFloor, 40, 40},
        {"deepest floor", AcceptLevelFloor, 160, 160},
        {"floor between steps", AcceptLevelFloor, 95, 95},
        {"floor too shallow", AcceptLevelFloor, 39, 120},
        {"floor too deep", AcceptLevelFloor, 161, 120},
        {"floor zero", AcceptLevelFloor, 0, 120},
        {"floor as a negative dBFS", AcceptLevelFloor, uint32_t(-120), 120},
    };
    for (const Case& c : cases) EXPECT_EQ(c.accept(c.read), c.expected) << c.what;
}

TEST(SettingsRules, OnlyOneIsTheLogAxis) {
    // Unlike the large spectrum flag further down, where 5 reads as 1, a value other than 1 here
    // falls back to linear.
    const std::pair<uint32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 0}, {7, 0}, {0xFFFFFFFFu, 0}};
    for (auto [read, expected] : cases) EXPECT_EQ(AcceptFrequencyScale(read), expected) << read;
}

// What a damaged or foreign value of the averaged curve and the peak trace
// reads as: only their own numbers count, anything else is off.
TEST(SettingsRules, AverageAndPeakTraceJunkReadsAsOff) {
    struct Case {
        uint32_t read;
        int32_t average;
        int32_t peakTrace;
    };
    // 0x100 and 0x80000001 would look like 0 and 1 if only the low byte were compared. The second
    // must still read as off for both settings.
    const Case cases[] = {
        {0, AverageOff, PeakTraceNone}, {1, AverageOn, PeakHold},       {2, AverageOff, MaxHold},
        {3, AverageOff, PeakTraceNone}, {0x100, AverageOff, PeakTraceNone}, {0x80000001u, AverageOff, PeakTraceNone},
        {0xFFFFFFFFu, AverageOff, PeakTraceNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AcceptAverage(c.read), c.average) << c.read;
        EXPECT_EQ(AcceptPeakTrace(c.read), c.peakTrace) << c.read;
    }
}

TEST(SettingsRules, AnyNonZeroLargeSpectrumIsOne) {
    const std::pair<uint32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {5, 1}, {0x80000000u, 1}, {0xFFFFFFFFu, 1}};
    for (auto [read, expected] : cases) EXPECT_EQ(AcceptLargeSpectrum(read), expected) << read;
}

TEST(SettingsRules, OnlyTheFourStepsAreARowStep) {
    // The match is exact, with no rounding to the nearest step: 3000 and 4097 both give 8192.
    // 0x80001000 has the bits of 4096 plus the top bit, so a rule that dropped high bits would
    // wrongly return 4096.
    const std::pair<uint32_t, int32_t> cases[] = {
        {8192, 8192}, {4096, 4096}, {2048, 2048}, {1024, 1024}, {0, 8192}, {1, 8192},
        {512, 8192},  {3000, 8192}, {16384, 8192}, {4097, 8192}, {0x80001000u, 8192}, {0xFFFFFFFFu, 8192}};
    for (auto [read, expected] : cases) EXPECT_EQ(AcceptRowStep(read), expected) << read;
}

TEST(SettingsRules, OnlyTheFourSizesAreATransformSize) {
    // The accepted set overlaps the row steps only in 4096 and 8192. So 2048, a valid row step, is
    // refused here, and 16384, refused there, is accepted. 12288 is a multiple of 4096 but not one
    // of the four sizes.
    const std::pair<uint32_t, int32_t> cases[] = {
        {8192, 8192},  {16384, 16384}, {32768, 32768}, {4096, 4096}, {0, 8192},          {1, 8192},
        {2048, 8192},  {65536, 8192},  {12288, 8192},  {8193, 8192}, {0x80002000u, 8192}, {0xFFFFFFFFu, 8192}};
    for (auto [read, expected] : cases) EXPECT_EQ(AcceptTransformSize(read), expected) << read;
}

// A settings store in memory that records what was asked of it.
struct FakeStore {
    // Static members let Read and Write be passed as plain functions without an object. Their
    // contents outlive a test, which is why each test using the store calls Reset first.
    static inline std::map<std::string, uint32_t> Values;
    // For a read the number is the fallback that was offered, not the value returned; for a write
    // it is the value written.
    static inline std::vector<std::pair<std::string, uint32_t>> Calls;

    static uint32_t Read(const char* name, uint32_t fallback) {
        Calls.emplace_back(name, fallback);
        auto found = Values.find(name);
        return found == Values.end() ? fallback : found->second;
    }
    // The value is kept as well as logged, so a later Read returns it and a save can be loaded
    // back.
    static void Write(const char* name, uint32_t value) {
        Calls.emplace_back(name, value);
        Values[name] = value;
    }
    // Clearing the log along with the values keeps calls of an earlier test out of the exact
    // comparisons.
    static void Reset(std::map<std::string, uint32_t> values) {
        Values = std::move(values);
        Calls.clear();
    }
};

struct LoadCase {
    const char* what;
    std::map<std::string, uint32_t> stored;
    int32_t workMode, largeSpectrum, colorMode;
    // The default lets rows that say nothing about the axis expect the linear one.
    int32_t frequencyScale = 0;
};

class SettingsLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(SettingsLoad, AppliesTheRulesToAFreshState) {
    const LoadCase& c = GetParam();
    FakeStore::Reset(c.stored);
    auto state = std::make_unique<AppState>();
    // Read stands in for the real store: names absent from c.stored answer with whatever fallback
    // the loader passes.
    LoadSettingsInto(*state, FakeStore::Read);
    EXPECT_EQ(state->WorkMode.load(), c.workMode);
    EXPECT_EQ(state->RequestedMode, c.workMode) << "the first resize installs RequestedMode";
    EXPECT_EQ(state->LargeSpectrum.load(), c.largeSpectrum);
    EXPECT_EQ(state->ColorMode, c.colorMode);
    EXPECT_EQ(state->FrequencyScale, c.frequencyScale);
}

// A missing value and a bad one end differently. With no ColorMode stored the loader's fallback 1
// is read and accepted, so the result is 1. A stored 7 is refused and the field keeps the 0 a
// fresh state holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoad,
    testing::Values(LoadCase{"first run", {}, 1, 1, 1},
                    LoadCase{"all stored", {{"WorkMode", 0}, {"LargeSpectrum", 0}, {"ColorMode", 2}}, 0, 0, 2},
                    LoadCase{"oscilloscope", {{"WorkMode", 2}, {"LargeSpectrum", 1}, {"ColorMode", 0}}, 2, 1, 0},
                    LoadCase{"work mode 7 keeps 1", {{"WorkMode", 7}}, 1, 1, 1},
                    LoadCase{"scheme 7 keeps 0", {{"ColorMode", 7}}, 1, 1, 0},
                    LoadCase{"heat", {{"ColorMode", 3}}, 1, 1, 3},
                    LoadCase{"wide 5 is 1", {{"LargeSpectrum", 5}}, 1, 1, 1},
                    LoadCase{"only colour missing", {{"WorkMode", 0}, {"LargeSpectrum", 0}}, 0, 0, 1},
                    LoadCase{"log axis", {{"FrequencyScale", 1}}, 1, 1, 1, 1},
                    LoadCase{"axis 2 is linear", {{"FrequencyScale", 2}}, 1, 1, 1, 0}),
    [](const testing::TestParamInfo<LoadCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "first run"
        // becomes "first_run". Two descriptions that differ only in punctuation would collide, and
        // names within the suite must be unique.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(SettingsRules, LoadReadsInOrderWithTheDefaultsAsFallbacks) {
    FakeStore::Reset({});
    auto state = std::make_unique<AppState>();
    LoadSettingsInto(*state, FakeStore::Read);
    // With an empty store the log holds the fallbacks themselves. Vector equality also fixes the
    // number and order of the reads, so a new setting has to be added here at its place.
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"WorkMode", 1}, {"LargeSpectrum", 1}, {"ColorMode", 1}, {"FrequencyScale", 0}, {"Average", 0},
        {"PeakTrace", 0},   {"LevelScale", 0},    {"LevelFloor", 120}, {"RowStep", 8192}, {"TransformSize", 8192}};
    EXPECT_EQ(FakeStore::Calls, expected);
}

TEST(SettingsRules, OutOfRangeKeepsWhatTheStateAlreadyHeld) {
    FakeStore::Reset({{"WorkMode", 9}, {"ColorMode", 4}});
    auto state = std::make_unique<AppState>();
    // RequestedMode starts at 0, different from WorkMode, to show that the load sets it from the
    // mode finally in force: the stored 9 is refused, WorkMode stays 2 and RequestedMode becomes
    // 2.
    state->WorkMode = 2;
    state->RequestedMode = 0;
    state->ColorMode = 2;
    LoadSettingsInto(*state, FakeStore::Read);
    EXPECT_EQ(state->WorkMode.load(), 2);
    EXPECT_EQ(state->RequestedMode, 2);
    EXPECT_EQ(state->ColorMode, 2);
}

TEST(SettingsRules, SaveWritesTheDisplayFieldsInOrderAndLoadsBack) {
    FakeStore::Reset({});
    auto saved = std::make_unique<AppState>();
    // Apart from ColorMode, these values differ from the fallbacks the load passes, so a setting
    // lost on the way would come back as its default and fail below. ColorMode 1 still differs
    // from the 0 of a fresh state.
    saved->WorkMode = 2;
    saved->LargeSpectrum = 0;
    saved->ColorMode = 1;
    saved->FrequencyScale = LogScale;
    saved->Average = AverageOn;
    saved->PeakTrace = MaxHold;
    saved->LevelScale = DbfsLevels;
    saved->LevelFloor = 90;
    saved->HistoryRowStep = 2048;
    saved->TransformSize = 32768;
    SaveSettingsFrom(*saved, FakeStore::Write);
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"WorkMode", 2}, {"LargeSpectrum", 0}, {"ColorMode", 1},  {"FrequencyScale", 1},
        {"Average", 1},  {"PeakTrace", 2},     {"LevelScale", 1}, {"LevelFloor", 90},
        {"RowStep", 2048}, {"TransformSize", 32768}};
    EXPECT_EQ(FakeStore::Calls, expected);

    // A second state is used so that nothing can survive from the saved one; the values can only
    // come through the store.
    auto loaded = std::make_unique<AppState>();
    LoadSettingsInto(*loaded, FakeStore::Read);
    EXPECT_EQ(loaded->WorkMode.load(), 2);
    EXPECT_EQ(loaded->LargeSpectrum.load(), 0);
    EXPECT_EQ(loaded->ColorMode, 1);
    EXPECT_EQ(loaded->FrequencyScale, LogScale);
    EXPECT_EQ(loaded->Average.load(), AverageOn);
    EXPECT_EQ(loaded->PeakTrace, MaxHold);
    EXPECT_EQ(loaded->LevelScale, DbfsLevels);
    EXPECT_EQ(loaded->LevelFloor, 90);
    EXPECT_EQ(loaded->HistoryRowStep.load(), 2048);
    EXPECT_EQ(loaded->TransformSize.load(), 32768);
}

// A text value as the wide query gives it: the units with their terminating zero.
StoredText Text(std::u16string text, uint32_t type = StoredStringType) {
    // The terminating zero is counted in the size, and the size is in bytes: "Mic" becomes four
    // units and 8 bytes.
    text.push_back(u'\0');
    return {true, false, type, static_cast<uint32_t>(text.size() * 2), text};
}
// A default StoredText is what a query for an absent name gives; the rule below turns it into no
// text, which is not the same as an empty text.
const StoredText Missing{};

TEST(SettingsRules, OnlyAWholeShortUtf16StringIsAText) {
    // Here 8 bytes are exactly the four letters. The terminator is optional, so the last letter
    // must not be cut off in its place.
    StoredText noZero{true, false, StoredStringType, 8, u"Mics"};
    StoredText oddSize = Text(u"Mic");
    // The full size would be 8; 7 bytes cannot hold whole UTF-16 units.
    oddSize.Size = 7;
    // The explicit length 8 is needed: without it the string would be built only up to the zero,
    // and the part after it would never reach the rule.
    StoredText zeroInside = Text(std::u16string(u"Mic\0junk", 8));
    // The second flag reports a text longer than the query's buffer, so there are no units to look
    // at and the type alone must not make it acceptable.
    StoredText tooLong{true, true, StoredStringType, 0, u""};
    // The limit counts the text without its terminator: Text adds one more unit to this string and
    // it is still accepted.
    const std::u16string longest(MaxStoredTextUnits, u'x');
    struct Case {
        const char* what;
        StoredText stored;
        std::optional<std::string> expected;
    };
    // Accepted texts come back as UTF-8: the microphone sign is two UTF-16 units and four bytes.
    // The expected literal is split after \x9F because the following e is a hex digit and would be
    // read as part of the escape. A surrogate without its partner has no UTF-8 form, so the whole
    // text is refused and not just that unit.
    const Case cases[] = {
        {"a REG_SZ", Text(u"Monitor of Tones"), "Monitor of Tones"},
        {"non-ASCII", Text(u"Mikrofon (Gr\u00F6\u00DFe) \U0001F3A4"), "Mikrofon (Gr\xC3\xB6\xC3\x9F" "e) \xF0\x9F\x8E\xA4"},
        {"empty", Text(u""), ""},
        {"written without its zero", noZero, "Mics"},
        {"cut at a zero inside", zeroInside, "Mic"},
        {"the longest kept", Text(longest), std::string(MaxStoredTextUnits, 'x')},
        {"one unit longer", Text(longest + u"x"), std::nullopt},
        {"longer than the buffer", tooLong, std::nullopt},
        {"missing", Missing, std::nullopt},
        {"a REG_EXPAND_SZ", Text(u"Mic", 2), std::nullopt},
        {"a REG_DWORD", Text(u"Mi", StoredDwordType), std::nullopt},
        {"REG_BINARY", Text(u"Mic", StoredBinaryType), std::nullopt},
        {"an odd number of bytes", oddSize, std::nullopt},
        {"a lone surrogate", Text(std::u16string(u"Mic") + char16_t(0xD800)), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(AcceptStoredText(c.stored), c.expected) << c.what;
}

// Compares all three fields, so a right kind with leftover texts still counts as different.
bool SameSource(const SourceChoice& a, const SourceChoice& b) {
    return a.Kind == b.Kind && a.EndpointId == b.EndpointId && a.Name == b.Name;
}

TEST(SettingsRules, StoredSourcesAreTakenOrGiveTheDefault) {
    const SourceChoice defaultInput{};
    const SourceChoice playback{SourceKind::Playback, "", ""};
    // The same identifier appears twice, in UTF-16 as stored and in UTF-8 as the choice holds it.
    const std::u16string id = u"{0.0.1.00000000}.{6c1a1d4e-64f3-4b0a-9c55-4b4d2c7f0a11}";
    const SourceChoice device{SourceKind::RecordingDevice, "{0.0.1.00000000}.{6c1a1d4e-64f3-4b0a-9c55-4b4d2c7f0a11}",
                              "Monitor of Tones"};
    struct Case {
        const char* what;
        uint32_t kind;
        StoredText id, name;
        SourceChoice expected;
    };
    // Texts matter only for kind 1. A device needs a non-empty name, while its identifier may be
    // missing or empty and then stays blank. An identifier that is present but damaged, by type or
    // by encoding, is not treated as missing: the whole choice falls back to the default input.
    // Kinds above 2 do the same, even with good texts.
    const Case cases[] = {
        {"nothing stored", 0, Missing, Missing, defaultInput},
        {"the default", 0, Text(u""), Text(u""), defaultInput},
        {"the default ignores texts left over", 0, Text(id), Text(u"Monitor of Tones"), defaultInput},
        {"the playback", 2, Text(u""), Text(u""), playback},
        {"the playback ignores a damaged name", 2, Missing, Text(u"x", StoredBinaryType), playback},
        {"a device", 1, Text(id), Text(u"Monitor of Tones"), device},
        {"a device without identifier", 1, Missing, Text(u"Monitor of Tones"), {SourceKind::RecordingDevice, "", "Monitor of Tones"}},
        {"a device with an empty identifier", 1, Text(u""), Text(u"Monitor of Tones"), {SourceKind::RecordingDevice, "", "Monitor of Tones"}},
        {"a device without a name", 1, Text(id), Missing, defaultInput},
        {"a device with an empty name", 1, Text(id), Text(u""), defaultInput},
        {"a device whose name is too long", 1, Text(id), Text(std::u16string(MaxStoredTextUnits + 1, u'n')), defaultInput},
        {"a device whose identifier is binary", 1, Text(id, StoredBinaryType), Text(u"Monitor of Tones"), defaultInput},
        {"a device whose identifier is not UTF-16", 1, Text(std::u16string(1, char16_t(0xDC00))), Text(u"Monitor of Tones"), defaultInput},
        {"an unknown kind", 3, Text(id), Text(u"Monitor of Tones"), defaultInput},
        {"the largest kind", 0xFFFFFFFFu, Text(id), Text(u"Monitor of Tones"), defaultInput},
    };
    for (const Case& c : cases) {
        const SourceChoice got = AcceptSource(c.kind, c.id, c.name);
        // SameSource gives only true or false, so the message prints the fields that were
        // obtained.
        EXPECT_TRUE(SameSource(got, c.expected)) << c.what << ": kind " << static_cast<int>(got.Kind) << " [" << got.EndpointId
                                                 << "] " << got.Name;
    }
}

// Text values in memory beside FakeStore's dwords.
struct FakeTexts {
    // There is no Reset here, so tests clear Values and Calls themselves.
    static inline std::map<std::string, StoredText> Values;
    static inline std::vector<std::string> Calls;

    static StoredText Read(const char* name) {
        Calls.emplace_back(name);
        auto found = Values.find(name);
        // An absent name gives the same empty StoredText as Missing, not an empty string.
        return found == Values.end() ? StoredText{} : found->second;
    }
    static void Write(const char* name, const std::u16string& units) {
        Calls.emplace_back(name);
        // Going through Text adds the terminator and the byte size, so the entry has the shape the
        // reading rule expects.
        Values[name] = Text(units);
    }
};

TEST(SettingsRules, TheSourceIsSavedAndLoadedBackInOrder) {
    // The second device has no identifier, which must survive the round trip as blank. The first
    // checks that non-ASCII names convert to UTF-16 and back unchanged.
    const SourceChoice sources[] = {
        {SourceKind::RecordingDevice, "{0.0.1.00000000}.{abc}", "Mikrofon (Gr\xC3\xB6\xC3\x9F" "e) \xF0\x9F\x8E\xA4"},
        {SourceKind::RecordingDevice, "", "Monitor of Tones"},
        {SourceKind::Playback, "", ""},
        {SourceKind::DefaultInput, "", ""},
    };
    for (const SourceChoice& source : sources) {
        FakeStore::Reset({});
        FakeTexts::Values.clear();
        FakeTexts::Calls.clear();
        auto saved = std::make_unique<AppState>();
        saved->Source = source;
        SaveSourceFrom(*saved, FakeStore::Write, FakeTexts::Write);
        const std::vector<std::pair<std::string, uint32_t>> dwords = {{"InputKind", static_cast<uint32_t>(source.Kind)}};
        EXPECT_EQ(FakeStore::Calls, dwords) << source.Name;
        // Both texts are written for every kind, including the default input, which has none.
        EXPECT_EQ(FakeTexts::Calls, (std::vector<std::string>{"InputId", "InputName"})) << source.Name;

        // Only the logs are emptied; the values must stay for the load that follows.
        FakeStore::Calls.clear();
        FakeTexts::Calls.clear();
        auto loaded = std::make_unique<AppState>();
        // The stale choice must be replaced completely. For the default input in particular, a
        // loader that merely skipped the texts would leave "stale" behind.
        loaded->Source = {SourceKind::Playback, "stale", "stale"};
        LoadSourceInto(*loaded, FakeStore::Read, FakeTexts::Read);
        EXPECT_TRUE(SameSource(loaded->Source, source)) << source.Name;
        // The logged number is the fallback 0 even when the stored kind is 1 or 2.
        const std::vector<std::pair<std::string, uint32_t>> read = {{"InputKind", 0}};
        EXPECT_EQ(FakeStore::Calls, read) << "the default input is the fallback";
        EXPECT_EQ(FakeTexts::Calls, (std::vector<std::string>{"InputId", "InputName"}));
    }
}

// Choosing the default or the playback after a device leaves no trace of it.
TEST(SettingsRules, SavingAnotherKindBlanksTheDevicesTexts) {
    FakeStore::Reset({});
    FakeTexts::Values.clear();
    auto state = std::make_unique<AppState>();
    state->Source = {SourceKind::Playback, "{leftover}", "Leftover"};
    SaveSourceFrom(*state, FakeStore::Write, FakeTexts::Write);
    // The blanked entries must read as empty texts, so they have to be written. If the save
    // skipped a name, the lookup would insert a default entry, which reads as no text at all and
    // fails here.
    EXPECT_EQ(AcceptStoredText(FakeTexts::Values["InputId"]), std::optional<std::string>(""));
    EXPECT_EQ(AcceptStoredText(FakeTexts::Values["InputName"]), std::optional<std::string>(""));
}

TEST(SettingsRules, PlacementNeedsTheWholeRecordInTheNormalState) {
    struct Case {
        uint32_t queried, length, showState;
        bool usable;
    };
    // All three numbers must fit: 44 bytes read, a length field of 44 and show state 1, the normal
    // state. The size read and the length inside the record are separate checks, as {44, 40, 1}
    // and {40, 44, 1} show.
    const Case cases[] = {
        {44, 44, 1, true},  {44, 44, 2, false}, {44, 44, 3, false}, {44, 44, 0, false},
        {40, 44, 1, false}, {44, 0, 1, false},  {44, 40, 1, false}, {0, 44, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlacementUsable(c.queried, c.length, c.showState), c.usable)
            << c.queried << " bytes, length " << c.length << ", show state " << c.showState;
}

// A frame with 5-pixel edges and a 19-pixel caption (a 24 x 0 client gives 34 x 29
// outer pixels, the top 24 of them caption and edge), on a 1280 x 1024 primary
// monitor with a second one of 1920 x 1080 to its right.
TEST(SettingsRules, PlacementMustLeaveAUsableWindowWithACaptionToGrab) {
    // The full 32-bit range is 4294967295 wide, which wraps to -1 in signed 32-bit arithmetic, so
    // sizes and overlaps have to be worked out without overflowing.
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    // In order: the smallest outer width, the smallest outer height and the height of the strip at
    // the top that counts as caption.
    const WindowFrameSize frame{34, 29, 24};
    const IntRect primary{0, 0, 1280, 1024};
    const IntRect second{1280, 0, 3200, 1080};
    struct Case {
        const char* what;
        IntRect normal;
        IntRect work;
        bool applied;
    };
    // A window needs at least 48 x 29 pixels, and 48 x 8 pixels of its caption strip inside the
    // work area. To the right, 1280 - 1232 leaves 48 and 1233 leaves 47. Downwards, 1024 - 1016
    // leaves 8. Upwards, the 24-pixel strip from -16 ends at 8, and from -17 at 7. In the
    // straddling row the strip runs from 1200 to 2000, so 720 pixels lie on the second monitor.
    const Case cases[] = {
        {"the first run's window", {0, 0, 808, 627}, primary, true},
        {"moved and resized", {120, 90, 828, 569}, primary, true},
        {"inverted", {500, 400, 100, 100}, primary, false},
        {"inverted in height only", {100, 400, 500, 100}, primary, false},
        {"zero", {0, 0, 0, 0}, primary, false},
        {"tiny", {100, 100, 130, 120}, primary, false},
        // The caption to grab is wider than the frame's own minimum.
        {"just the smallest usable", {100, 100, 148, 129}, primary, true},
        {"one pixel narrower", {100, 100, 147, 129}, primary, false},
        {"one pixel lower", {100, 100, 148, 128}, primary, false},
        {"the limits of 32 bits", {Min, Min, Max, Max}, primary, false},
        {"the top-left limit", {Min, Min, Min + 800, Min + 600}, primary, false},
        {"the bottom-right limit", {Max - 800, Max - 600, Max, Max}, primary, false},
        {"far off to the left", {-5000, 100, -4200, 700}, primary, false},
        {"far off below", {100, 5000, 900, 5600}, primary, false},
        {"mostly off, 76 x 24 of the caption left", {-724, -576, 76, 24}, primary, false},
        {"off the right but 48 px of caption in", {1232, 100, 2032, 700}, primary, true},
        {"off the right with 47 px of caption in", {1233, 100, 2033, 700}, primary, false},
        {"off the left but 48 px of caption in", {-752, 100, 48, 700}, primary, true},
        {"caption 8 px above the bottom", {100, 1016, 900, 1616}, primary, true},
        {"caption 7 px above the bottom", {100, 1017, 900, 1617}, primary, false},
        {"caption 8 px below the top", {100, -16, 900, 584}, primary, true},
        {"caption 7 px below the top", {100, -17, 900, 583}, primary, false},
        {"on the second monitor", {1500, 200, 2300, 800}, second, true},
        {"straddling both, caption on the second", {1200, 200, 2000, 800}, second, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlacementReachable(c.normal, c.work, frame), c.applied) << c.what;
}

}  // namespace
