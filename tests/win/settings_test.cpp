// The settings and the window placement on the real registry of a fresh Wine
// prefix. Every test starts from a registry without the program's key.

#include "settings/Settings.h"

#include "settings/SettingsRules.h"
#include "settings/Utf16Text.h"
#include "settings/WindowPlacement.h"
#include "state/AppState.h"
#include "tests/win/app_state_test.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The parent of the program's key. Deleting this tree takes the settings key with it, which SetUp
// checks.
constexpr char VendorKeyPath[] = "SOFTWARE\\Quorvane";

struct RawValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

// Opens without creating, so asking does not change the answer for the tests that expect no key.
bool KeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Stores any type and size under the settings key, past the program's own writer, and creates the
// key when it is missing. A failed ASSERT returns from this helper only; the calling test goes on.
void WriteRaw(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

// Asks for the size first and then for the bytes, so a value of any length comes back whole. A
// missing key and a missing value both give nullopt, while an empty value gives a RawValue without
// data.
std::optional<RawValue> ReadRaw(const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    RawValue raw;
    DWORD size = 0;
    LONG status = RegQueryValueExA(key, name, nullptr, &raw.type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        raw.data.resize(size);
        status = RegQueryValueExA(key, name, nullptr, &raw.type, raw.data.data(), &size);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return raw;
}

class Settings : public testing::Test {
protected:
    void SetUp() override {
        // A tree that is not there is the normal case on a fresh prefix, so that error is
        // accepted.
        LONG status = RegDeleteTreeA(HKEY_CURRENT_USER, VendorKeyPath);
        ASSERT_TRUE(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) << status;
        ASSERT_FALSE(KeyExists());
        ResetAppState();
    }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, VendorKeyPath); }

    // RequestedMode has to follow WorkMode on loading; if the two differed, the program would
    // start with a mode other than the one requested.
    static void ExpectState(int32_t workMode, int32_t largeSpectrum, int32_t colorMode) {
        EXPECT_EQ(App.WorkMode.load(), workMode);
        EXPECT_EQ(App.RequestedMode, workMode);
        EXPECT_EQ(App.LargeSpectrum.load(), largeSpectrum);
        EXPECT_EQ(App.ColorMode, colorMode);
    }
};

TEST_F(Settings, FirstRunGivesTheDefaultsAndCreatesNothing) {
    LoadSettings();
    ExpectState(1, 1, 1);
    EXPECT_FALSE(KeyExists()) << "reading must not create the key";
}

struct StoredCase {
    const char* what;
    const char* name;
    DWORD type;
    std::vector<BYTE> bytes;
    int32_t workMode, largeSpectrum, colorMode;
    // Defaults to 0, the linear axis, so rows about other values can leave it out.
    int32_t frequencyScale = 0;
};

// Lays the number out in little-endian order, as the registry stores a REG_DWORD: 161 becomes A1
// 00 00 00.
std::vector<BYTE> Dword(uint32_t v) {
    return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
}

// Out of range and missing are different things for the colour scheme: 7 gives 0, but a value of
// the wrong type counts as missing and gives the default 1. The work mode falls back to 1 either
// way, LargeSpectrum takes any nonzero number as 1, and the axis is logarithmic for exactly 1.
TEST_F(Settings, StoredValuesFollowTheAcceptanceRules) {
    // Zero bytes where a wrong reading would show: a zero taken as a mode is
    // in range and would replace the default.
    const StoredCase cases[] = {
        {"work mode 0", "WorkMode", REG_DWORD, Dword(0), 0, 1, 1},
        {"work mode 2", "WorkMode", REG_DWORD, Dword(2), 2, 1, 1},
        {"work mode 7 keeps 1", "WorkMode", REG_DWORD, Dword(7), 1, 1, 1},
        {"work mode as a string", "WorkMode", REG_SZ, {'0', 0}, 1, 1, 1},
        {"work mode as 8 binary bytes", "WorkMode", REG_BINARY, std::vector<BYTE>(8, 0), 1, 1, 1},
        {"work mode as a qword", "WorkMode", REG_QWORD, std::vector<BYTE>(8, 0), 1, 1, 1},
        {"work mode as 4 binary bytes", "WorkMode", REG_BINARY, Dword(0), 1, 1, 1},
        {"work mode as 2 dword bytes", "WorkMode", REG_DWORD, {0, 0}, 1, 1, 1},
        {"wide 0", "LargeSpectrum", REG_DWORD, Dword(0), 1, 0, 1},
        {"wide 5 is 1", "LargeSpectrum", REG_DWORD, Dword(5), 1, 1, 1},
        {"wide as a string", "LargeSpectrum", REG_SZ, {'0', 0}, 1, 1, 1},
        {"scheme 0", "ColorMode", REG_DWORD, Dword(0), 1, 1, 0},
        {"scheme 2", "ColorMode", REG_DWORD, Dword(2), 1, 1, 2},
        {"scheme 7 keeps 0", "ColorMode", REG_DWORD, Dword(7), 1, 1, 0},
        {"scheme as a string is missing", "ColorMode", REG_SZ, {'0', 0}, 1, 1, 1},
        {"log axis", "FrequencyScale", REG_DWORD, Dword(1), 1, 1, 1, 1},
        {"axis 2 is linear", "FrequencyScale", REG_DWORD, Dword(2), 1, 1, 1, 0},
        {"axis as a string is linear", "FrequencyScale", REG_SZ, {'1', 0}, 1, 1, 1, 0},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp is called by hand to clear the registry and App for every row. Without it the
        // WorkMode of 2 from an early row would still be stored when the LargeSpectrum rows are
        // read.
        SetUp();
        WriteRaw(c.name, c.type, c.bytes.data(), DWORD(c.bytes.size()));
        LoadSettings();
        ExpectState(c.workMode, c.largeSpectrum, c.colorMode);
        EXPECT_EQ(App.FrequencyScale, c.frequencyScale);
    }
}

// The level scale and its floor from the real registry: only a 4-byte REG_DWORD
// in range counts; anything else reads as the automatic scale over -120 dBFS.
TEST_F(Settings, TheLevelScaleAndFloorReadOnlyTheirOwnDwords) {
    struct Case {
        const char* what;
        const char* name;
        DWORD type;
        std::vector<BYTE> bytes;
        int32_t levelScale, levelFloor;
    };
    // The floor is kept as a positive number, 120 for -120 dBFS. The wrongly typed rows hold bytes
    // that would read as a valid 1 or 80 if the type or size were ignored, so such a slip shows as
    // a different result.
    const Case cases[] = {
        {"dBFS", "LevelScale", REG_DWORD, Dword(1), 1, 120},
        {"scale 2", "LevelScale", REG_DWORD, Dword(2), 0, 120},
        {"scale as a string", "LevelScale", REG_SZ, {'1', 0}, 0, 120},
        {"scale as 4 binary bytes", "LevelScale", REG_BINARY, Dword(1), 0, 120},
        {"floor 80", "LevelFloor", REG_DWORD, Dword(80), 0, 80},
        {"floor 161", "LevelFloor", REG_DWORD, Dword(161), 0, 120},
        {"floor as a qword", "LevelFloor", REG_QWORD, {80, 0, 0, 0, 0, 0, 0, 0}, 0, 120},
        {"floor as 2 dword bytes", "LevelFloor", REG_DWORD, {80, 0}, 0, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        WriteRaw(c.name, c.type, c.bytes.data(), DWORD(c.bytes.size()));
        LoadSettings();
        EXPECT_EQ(App.LevelScale, c.levelScale);
        EXPECT_EQ(App.LevelFloor, c.levelFloor);
    }
}

TEST_F(Settings, SavedSettingsAreFourByteDwordsThatLoadBack) {
    struct Case {
        int32_t workMode, largeSpectrum, colorMode, frequencyScale;
    };
    // Together the three rows store each work mode and each colour scheme from 0 to 2, and both
    // values of the two switches. The key is not cleared between them, so each save must also
    // overwrite the one before.
    for (const Case& c : {Case{0, 0, 2, 1}, Case{2, 1, 0, 0}, Case{1, 0, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.workMode << c.largeSpectrum << c.colorMode);
        App.WorkMode = c.workMode;
        App.LargeSpectrum = c.largeSpectrum;
        App.ColorMode = c.colorMode;
        App.FrequencyScale = c.frequencyScale;
        SaveSettings();
        const std::pair<const char*, int32_t> stored[] = {{"WorkMode", c.workMode},
                                                          {"LargeSpectrum", c.largeSpectrum},
                                                          {"ColorMode", c.colorMode},
                                                          {"FrequencyScale", c.frequencyScale}};
        for (auto [name, value] : stored) {
            std::optional<RawValue> raw = ReadRaw(name);
            ASSERT_TRUE(raw) << name;
            EXPECT_EQ(raw->type, DWORD(REG_DWORD)) << name;
            EXPECT_EQ(raw->data, Dword(uint32_t(value))) << name;
        }
        // The live state is changed between saving and loading. For the first row, 0, 0, 2, 1 can
        // come back only from the registry, because App holds 1, 1, 0 and LinearScale by then.
        App.WorkMode = 1;
        App.RequestedMode = 1;
        App.LargeSpectrum = 1;
        App.ColorMode = 0;
        App.FrequencyScale = LinearScale;
        LoadSettings();
        ExpectState(c.workMode, c.largeSpectrum, c.colorMode);
        EXPECT_EQ(App.FrequencyScale, c.frequencyScale);
    }
}

TEST_F(Settings, ReadSettingGivesTheStoredDwordOrTheFallback) {
    EXPECT_EQ(ReadSetting("Anything", 42u), 42u) << "no key";
    // Writes with no key present, so WriteSetting must create it. The number has its top bit set,
    // which shows that it passes through unchanged as an unsigned value.
    WriteSetting("Anything", 0xDEADBEEFu);
    EXPECT_EQ(ReadSetting("Anything", 42u), 0xDEADBEEFu);
    EXPECT_EQ(ReadSetting("Other", 42u), 42u) << "key without the value";
    // Nine bytes with the terminating zero, more than the four of a DWORD, so the query cannot
    // succeed into a DWORD-sized buffer and the fallback must be returned.
    const char text[] = "12345678";
    WriteRaw("Text", REG_SZ, text, sizeof text);
    EXPECT_EQ(ReadSetting("Text", 42u), 42u) << "a longer value of another type";
}

// The chosen source through the wide registry calls.

void WriteRawText(const wchar_t* name, DWORD type, const std::wstring& text, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size counts bytes, not characters, and is the caller's choice. The key handle from the
    // narrow open call serves the wide value calls just as well.
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

// Counts the terminating zero in, as REG_SZ data should: an empty text is stored as 2 bytes, a
// text of three characters as 8.
void WriteRawText(const wchar_t* name, const std::wstring& text) {
    WriteRawText(name, REG_SZ, text, DWORD((text.size() + 1) * sizeof(wchar_t)));
}

// Through the wide query: the narrow one would hand back the text converted.
std::optional<std::wstring> ReadRawText(const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    LONG status = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    // The size comes back in bytes and includes the stored zero, so the buffer has room for it;
    // the zero is taken off below before the text is compared.
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (status == ERROR_SUCCESS) status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return std::nullopt;
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_TRUE(!text.empty() && text.back() == L'\0') << "stored with its terminating zero";
    if (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

// The kinds are compared as integers so that a failure prints readable numbers.
void ExpectSource(SourceKind kind, const std::string& id, const std::string& name) {
    EXPECT_EQ(static_cast<int>(App.Source.Kind), static_cast<int>(kind));
    EXPECT_EQ(App.Source.EndpointId, id);
    EXPECT_EQ(App.Source.Name, name);
}

// "Mikrofon (Größe) 音声": UTF-8 in the program, UTF-16 in the registry.
const char NonAsciiName[] = "Mikrofon (Gr\xC3\xB6\xC3\x9F" "e) \xE9\x9F\xB3\xE5\xA3\xB0";
// The same text in UTF-16: the o with umlaut is C3 B6 in the narrow literal and the single unit
// 00F6 here. The narrow literal is split before its e because a hex escape would swallow that
// letter as one more digit.
const wchar_t NonAsciiWideName[] = L"Mikrofon (Gr\u00F6\u00DFe) \u97F3\u58F0";
const char EndpointId[] = "{0.0.1.00000000}.{6c1a1d4e-64f3-4b0a-9c55-4b4d2c7f0a11}";
const wchar_t WideEndpointId[] = L"{0.0.1.00000000}.{6c1a1d4e-64f3-4b0a-9c55-4b4d2c7f0a11}";

TEST_F(Settings, TheChosenSourceIsStoredAsWideTextsAndLoadsBack) {
    App.Source = {SourceKind::RecordingDevice, EndpointId, NonAsciiName};
    SaveSettings();
    std::optional<RawValue> kind = ReadRaw("InputKind");
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->type, DWORD(REG_DWORD));
    // Kind 1 is the recording device, and 2 further down is playback; these numbers are the stored
    // format, so renumbering SourceKind would misread existing settings.
    EXPECT_EQ(kind->data, Dword(1));
    EXPECT_EQ(ReadRawText(L"InputId"), std::optional<std::wstring>(WideEndpointId));
    EXPECT_EQ(ReadRawText(L"InputName"), std::optional<std::wstring>(NonAsciiWideName));

    // Cleared so that the source checked next can come only from the registry.
    App.Source = {};
    LoadSettings();
    ExpectSource(SourceKind::RecordingDevice, EndpointId, NonAsciiName);

    // Another kind afterwards leaves nothing of the device behind.
    App.Source = {SourceKind::Playback, "", ""};
    // The empty texts must be written over the old ones. If saving skipped them, the identifier
    // and name of the earlier device would stay stored beside kind 2.
    SaveSettings();
    EXPECT_EQ(ReadRaw("InputKind")->data, Dword(2));
    EXPECT_EQ(ReadRawText(L"InputId"), std::optional<std::wstring>(L""));
    EXPECT_EQ(ReadRawText(L"InputName"), std::optional<std::wstring>(L""));
    App.Source = {};
    LoadSettings();
    ExpectSource(SourceKind::Playback, "", "");
}

TEST_F(Settings, FirstRunIsTheDefaultInput) {
    // Starts from a source that is not the default, so the check fails if LoadSettings leaves
    // App.Source alone when nothing is stored.
    App.Source = {SourceKind::Playback, "", ""};
    LoadSettings();
    ExpectSource(SourceKind::DefaultInput, "", "");
}

// Stored by hand (as another program or a damaged hive might), read as the
// user's device or as the default input; whatever was read, the exit stores
// the source in its own form again.
TEST_F(Settings, BadStoredSourcesGiveTheDefaultAndAreRewrittenOnExit) {
    // The limit counts UTF-16 units without the terminating zero: a name of exactly
    // MaxStoredTextUnits is kept, one more is refused.
    const std::wstring tooLong(MaxStoredTextUnits + 1, L'n');
    const std::wstring longest(MaxStoredTextUnits, L'n');
    struct Case {
        const char* what;
        DWORD kindType;
        std::vector<BYTE> kind;
        DWORD nameType;
        std::wstring name;
        bool kept;
    };
    // One bad part discards the whole source: a valid kind and identifier do not save a device
    // whose name is refused. Names are not cut to fit either; a name that is too long gives the
    // default input.
    const Case cases[] = {
        {"a device", REG_DWORD, Dword(1), REG_SZ, NonAsciiWideName, true},
        {"the longest name kept", REG_DWORD, Dword(1), REG_SZ, longest, true},
        {"a name one unit too long", REG_DWORD, Dword(1), REG_SZ, tooLong, false},
        {"a name far too long", REG_DWORD, Dword(1), REG_SZ, std::wstring(100000, L'n'), false},
        {"a name as REG_EXPAND_SZ", REG_DWORD, Dword(1), REG_EXPAND_SZ, NonAsciiWideName, false},
        {"a name as REG_MULTI_SZ", REG_DWORD, Dword(1), REG_MULTI_SZ, NonAsciiWideName, false},
        {"an empty name", REG_DWORD, Dword(1), REG_SZ, L"", false},
        {"an unknown kind", REG_DWORD, Dword(3), REG_SZ, NonAsciiWideName, false},
        {"the kind as a string", REG_SZ, {'1', 0}, REG_SZ, NonAsciiWideName, false},
        {"the kind as a qword", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, REG_SZ, NonAsciiWideName, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        WriteRaw("InputKind", c.kindType, c.kind.data(), DWORD(c.kind.size()));
        // The identifier is valid in every row, so the kind or the name alone decides the outcome.
        WriteRawText(L"InputId", WideEndpointId);
        WriteRawText(L"InputName", c.nameType, c.name, DWORD((c.name.size() + 1) * sizeof(wchar_t)));
        LoadSettings();
        if (c.kept) {
            EXPECT_EQ(static_cast<int>(App.Source.Kind), static_cast<int>(SourceKind::RecordingDevice));
            EXPECT_EQ(App.Source.EndpointId, EndpointId);
            // The wide name is copied unit by unit, which is right because wchar_t is 16 bits wide
            // on Windows.
            EXPECT_EQ(Utf8ToUtf16(App.Source.Name), std::u16string(c.name.begin(), c.name.end()));
        } else {
            ExpectSource(SourceKind::DefaultInput, "", "");
        }
        // Saving straight after loading must replace the bad values: refused rows end with kind 0
        // and an empty name. ReadRawText also checks for REG_SZ, so a name stored as REG_EXPAND_SZ
        // must have changed its type.
        SaveSettings();
        std::optional<RawValue> kind = ReadRaw("InputKind");
        ASSERT_TRUE(kind);
        EXPECT_EQ(kind->type, DWORD(REG_DWORD));
        EXPECT_EQ(kind->data, Dword(c.kept ? 1 : 0));
        EXPECT_EQ(ReadRawText(L"InputName"), std::optional<std::wstring>(c.kept ? c.name : L""));
    }
}

TEST_F(Settings, AStoredIdentifierThatIsNotTextGivesTheDefault) {
    WriteRaw("InputKind", REG_DWORD, Dword(1).data(), 4);
    // These bytes are the text {} in UTF-16 with its terminating zero, so only the REG_BINARY type
    // tells them from a usable identifier.
    const std::vector<BYTE> binary = {'{', 0, '}', 0, 0, 0};
    WriteRaw("InputId", REG_BINARY, binary.data(), DWORD(binary.size()));
    WriteRawText(L"InputName", NonAsciiWideName);
    LoadSettings();
    ExpectSource(SourceKind::DefaultInput, "", "");

    // Without an identifier at all the device is kept, by its name.
    RegDeleteKeyValueA(HKEY_CURRENT_USER, SettingsKeyPath, "InputId");
    // A missing identifier is treated differently from one of the wrong type: the first keeps the
    // device with an empty identifier, the second gives up the whole source.
    LoadSettings();
    ExpectSource(SourceKind::RecordingDevice, "", NonAsciiName);
}

// A plain top-level window of the test's own, as the main window would be.
class TestWindow {
public:
    TestWindow(int x, int y, int width, int height) {
        // The static initialiser registers the class once per process; a second registration under
        // this name would fail. Later windows reuse the atom, and the class stays registered.
        static const ATOM windowClass = [] {
            WNDCLASSEXA wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = DefWindowProcA;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "SETTINGS_TEST_WINDOW";
            return RegisterClassExA(&wc);
        }();
        Window = CreateWindowExA(0, MAKEINTATOM(windowClass), "Settings test", WS_OVERLAPPEDWINDOW, x, y, width,
                                  height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ShowWindow(Window, SW_SHOWNORMAL);
    }
    ~TestWindow() { DestroyWindow(Window); }
    // The object owns its window, so a copy would destroy the same handle twice.
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return Window; }
    WINDOWPLACEMENT Placement() const {
        WINDOWPLACEMENT placement{};
        // GetWindowPlacement requires the length to be filled in before the call.
        placement.length = sizeof placement;
        EXPECT_TRUE(GetWindowPlacement(Window, &placement));
        return placement;
    }
    // This is the rectangle the window has when it is neither maximised nor minimised, and it
    // stays available while it is either of them.
    RECT NormalRect() const { return Placement().rcNormalPosition; }

private:
    HWND Window = nullptr;
};

// RECT has no comparison operator of its own, and as text a failed check shows all four edges.
std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Showing and destroying a window are slow under Wine without a window
// manager, so each test moves one window about instead of making new ones.
void MoveTo(const TestWindow& window, int x, int y, int width, int height) {
    ASSERT_TRUE(SetWindowPos(window.Handle(), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE));
}

// Gives a zeroed record when the value is missing, so the caller's checks fail without reading bad
// memory. The copy is bounded by the smaller of the two sizes, so a value of the wrong length is
// reported but not read past its end.
WINDOWPLACEMENT StoredPlacement() {
    WINDOWPLACEMENT stored{};
    std::optional<RawValue> raw = ReadRaw("WindowPlacement");
    EXPECT_TRUE(raw);
    if (!raw) return stored;
    EXPECT_EQ(raw->type, DWORD(REG_BINARY));
    EXPECT_EQ(raw->data.size(), sizeof stored);
    std::memcpy(&stored, raw->data.data(), std::min(raw->data.size(), sizeof stored));
    return stored;
}

TEST_F(Settings, NormalPlacementRoundTrips) {
    TestWindow window(0, 0, 400, 300);
    ASSERT_TRUE(window.Handle());
    MoveTo(window, 150, 120, 500, 350);
    SaveWindowPlacement(window.Handle());
    WINDOWPLACEMENT stored = StoredPlacement();
    // Three 4-byte fields, two points of 8 bytes and a rectangle of 16 make 44.
    EXPECT_EQ(stored.length, 44u);
    EXPECT_EQ(stored.showCmd, UINT(SW_SHOWNORMAL));
    // Edges, not sizes: 150 + 500 gives 650 and 120 + 350 gives 470.
    EXPECT_EQ(Describe(stored.rcNormalPosition), "150,120,650,470");

    // Moved away first, so the old place can return only through the stored record.
    MoveTo(window, 10, 20, 400, 300);
    RestoreWindowPlacement(window.Handle());
    EXPECT_EQ(Describe(window.NormalRect()), "150,120,650,470");
    // The placement uses workspace coordinates and GetWindowRect uses screen coordinates. The two
    // agree as long as no taskbar takes the top or left edge of the screen.
    RECT actual;
    GetWindowRect(window.Handle(), &actual);
    EXPECT_EQ(Describe(actual), "150,120,650,470");
}

TEST_F(Settings, MaximisedOrMinimisedIsStoredButNotApplied) {
    TestWindow window(0, 0, 400, 300);
    // The second number is the state that GetWindowPlacement reports, which is not always the
    // command given: SW_MINIMIZE is 6 but reads back as 2.
    const std::pair<int, UINT> cases[] = {{SW_MAXIMIZE, 3}, {SW_MINIMIZE, 2}};
    for (auto [showCommand, storedShowState] : cases) {
        SCOPED_TRACE(storedShowState);
        // Each round begins from the normal state, so that MoveTo sets the normal rectangle and
        // not that of a maximised or minimised window.
        ShowWindow(window.Handle(), SW_RESTORE);
        MoveTo(window, 150, 120, 500, 350);
        ShowWindow(window.Handle(), showCommand);
        SaveWindowPlacement(window.Handle());
        WINDOWPLACEMENT stored = StoredPlacement();
        EXPECT_EQ(stored.showCmd, storedShowState);
        EXPECT_EQ(Describe(stored.rcNormalPosition), "150,120,650,470");

        ShowWindow(window.Handle(), SW_RESTORE);
        MoveTo(window, 10, 20, 400, 300);
        RestoreWindowPlacement(window.Handle());
        // The record is skipped as a whole: neither its show state nor its perfectly usable normal
        // rectangle may reach the window.
        EXPECT_EQ(Describe(window.NormalRect()), "10,20,410,320");
        EXPECT_FALSE(IsZoomed(window.Handle()));
        EXPECT_FALSE(IsIconic(window.Handle()));
    }
}

TEST_F(Settings, IncompletePlacementRecordsAreNotApplied) {
    TestWindow window(150, 120, 500, 350);
    // Taken from the live window, so each damaged row differs from a working record in a single
    // point.
    const WINDOWPLACEMENT valid = window.Placement();
    ASSERT_EQ(valid.showCmd, UINT(SW_SHOWNORMAL));
    std::vector<BYTE> whole(sizeof valid);
    std::memcpy(whole.data(), &valid, sizeof valid);

    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        bool applied;
    };
    std::vector<BYTE> noLength = whole;
    // The length is the first field and little-endian. Its value 44 fits the low byte, so clearing
    // that byte makes the whole field 0.
    noLength[0] = 0;
    std::vector<BYTE> longer = whole;
    longer.resize(48, 0);
    const Case cases[] = {
        {"the whole record", whole, true},
        {"a 40-byte record", std::vector<BYTE>(whole.begin(), whole.begin() + 40), false},
        {"length field 0", noLength, false},
        {"a 48-byte value", longer, false},
        {"an empty value", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw("WindowPlacement", REG_BINARY, c.bytes.data(), DWORD(c.bytes.size()));
        // A fixed starting place before each row makes the outcome readable: 10,20,410,320 means
        // the record was ignored.
        MoveTo(window, 10, 20, 400, 300);
        RestoreWindowPlacement(window.Handle());
        EXPECT_EQ(Describe(window.NormalRect()), c.applied ? "150,120,650,470" : "10,20,410,320");
    }
}

// Records no one could use are left alone, the window keeps the place it was
// given; the real frame and screen decide, so the edge cases sit well clear of them.
TEST_F(Settings, PlacementsThatCannotBeUsedOrGrabbedAreNotApplied) {
    TestWindow window(150, 120, 500, 350);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        const char* what;
        RECT normal;
        bool applied;
    };
    // The 32-bit limits give a width of 4294967295, which overflows a signed 32-bit subtraction
    // and must not pass as a size. The record mostly above and left is 800 by 600 but shows just
    // its lower right 76 by 24 pixels, so its caption is out of reach. The one off the right edge
    // still has 100 pixels of caption to grab and is applied.
    const Case cases[] = {
        {"a usable one", {150, 120, 650, 470}, true},
        {"zero", {0, 0, 0, 0}, false},
        {"inverted", {650, 470, 150, 120}, false},
        {"tiny", {150, 120, 160, 125}, false},
        {"the limits of 32 bits", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, false},
        {"mostly above and left of the screen", {-724, -576, 76, 24}, false},
        {"off the right, 100 px of caption in", {screenWidth - 100, 120, screenWidth + 400, 470}, true},
        {"below the screen", {150, screenHeight + 10, 650, screenHeight + 360}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the rectangle is replaced; length and show state stay those of a normal window, so
        // they cannot be the reason for a refusal.
        WINDOWPLACEMENT record = window.Placement();
        record.rcNormalPosition = c.normal;
        WriteRaw("WindowPlacement", REG_BINARY, reinterpret_cast<const BYTE*>(&record), sizeof record);
        MoveTo(window, 10, 20, 400, 300);
        RestoreWindowPlacement(window.Handle());
        EXPECT_EQ(Describe(window.NormalRect()), c.applied ? Describe(c.normal) : "10,20,410,320");
    }
}

// Injects the key into the input state of the whole session, not of one window. Each press needs
// its release, or Shift stays down for whatever runs next.
void PressShift(bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_SHIFT;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
}

// Waits for the asynchronous key state to show the injected key, with a deadline.
bool ShiftStateBecomes(bool down) {
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (GetTickCount64() < deadline) {
        // Any nonzero state counts as pressed. The low bit can still report an earlier press after
        // the release, but reading clears it, so a later round of the loop sees 0.
        if ((GetAsyncKeyState(VK_SHIFT) != 0) == down) return true;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(10);
    }
    return false;
}

TEST_F(Settings, HoldingShiftSkipsTheStoredPlacement) {
    TestWindow next(150, 120, 500, 350);
    SaveWindowPlacement(next.Handle());
    MoveTo(next, 10, 20, 400, 300);
    PressShift(true);
    ASSERT_TRUE(ShiftStateBecomes(true)) << "the injected Shift never showed in the key state";
    RestoreWindowPlacement(next.Handle());
    // Released straight after the call under test and before the result is checked.
    PressShift(false);
    ASSERT_TRUE(ShiftStateBecomes(false));
    EXPECT_EQ(Describe(next.NormalRect()), "10,20,410,320");

    // The same record is applied now, so it was Shift and not a bad record that held it back
    // before.
    RestoreWindowPlacement(next.Handle());
    EXPECT_EQ(Describe(next.NormalRect()), "150,120,650,470") << "without Shift the placement applies";
}

// A volatile parent key cannot hold a non-volatile child, so the program's key
// cannot be created: saving must then store nothing, fail quietly and return.
TEST_F(Settings, AKeyThatCannotBeCreatedStoresNothing) {
    // Closing the handle does not remove the volatile key. TearDown deletes it; left in place, it
    // would make every later save in this hive fail as well.
    HKEY vendor = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, VendorKeyPath, 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr,
                              &vendor, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(vendor);

    App.WorkMode = 0;
    App.LargeSpectrum = 0;
    App.ColorMode = 2;
    SaveSettings();
    // The three ways of saving, all settings, a single value and the placement, are each tried
    // against the key that cannot be created.
    WriteSetting("WorkMode", 2);
    TestWindow window(150, 120, 500, 350);
    SaveWindowPlacement(window.Handle());
    EXPECT_FALSE(KeyExists());

    App.WorkMode = 1;
    App.LargeSpectrum = 1;
    // Set to 0 while the default is 1, so the check after loading shows that LoadSettings really
    // applied the defaults.
    App.ColorMode = 0;
    LoadSettings();
    ExpectState(1, 1, 1);
    MoveTo(window, 10, 20, 400, 300);
    RestoreWindowPlacement(window.Handle());
    EXPECT_EQ(Describe(window.NormalRect()), "10,20,410,320");
}

}  // namespace
