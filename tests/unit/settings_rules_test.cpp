#include "settings/SettingsRules.h"

#include "state/AppState.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t Sz = 1;      // REG_SZ
constexpr uint32_t Qword = 11;  // REG_QWORD

TEST(SettingsRules, OnlyAFourByteDwordIsReadable) {
    struct Case {
        const char* what;
        StoredValue stored;
        uint32_t expected;
    };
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
    const Case cases[] = {
        {0, 1, 0}, {1, 0, 1}, {2, 1, 2}, {3, 1, 1}, {7, 0, 0}, {7, 2, 2}, {0xFFFFFFFFu, 1, 1}, {0x80000000u, 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AcceptWorkMode(c.read, c.current), c.expected) << c.read << " over " << c.current;
        EXPECT_EQ(AcceptColorMode(c.read, c.current), c.expected) << c.read << " over " << c.current;
    }
}

TEST(SettingsRules, AnyNonZeroLargeSpectrumIsOne) {
    const std::pair<uint32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {5, 1}, {0x80000000u, 1}, {0xFFFFFFFFu, 1}};
    for (auto [read, expected] : cases) EXPECT_EQ(AcceptLargeSpectrum(read), expected) << read;
}

// A settings store in memory that records what was asked of it.
struct FakeStore {
    static inline std::map<std::string, uint32_t> Values;
    static inline std::vector<std::pair<std::string, uint32_t>> Calls;

    static uint32_t Read(const char* name, uint32_t fallback) {
        Calls.emplace_back(name, fallback);
        auto found = Values.find(name);
        return found == Values.end() ? fallback : found->second;
    }
    static void Write(const char* name, uint32_t value) {
        Calls.emplace_back(name, value);
        Values[name] = value;
    }
    static void Reset(std::map<std::string, uint32_t> values) {
        Values = std::move(values);
        Calls.clear();
    }
};

struct LoadCase {
    const char* what;
    std::map<std::string, uint32_t> stored;
    int32_t workMode, largeSpectrum, colorMode;
};

class SettingsLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(SettingsLoad, AppliesTheRulesToAFreshState) {
    const LoadCase& c = GetParam();
    FakeStore::Reset(c.stored);
    auto state = std::make_unique<AppState>();
    LoadSettingsInto(*state, FakeStore::Read);
    EXPECT_EQ(state->WorkMode.load(), c.workMode);
    EXPECT_EQ(state->RequestedMode, c.workMode) << "the first resize installs RequestedMode";
    EXPECT_EQ(state->LargeSpectrum.load(), c.largeSpectrum);
    EXPECT_EQ(state->ColorMode, c.colorMode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoad,
    testing::Values(LoadCase{"first run", {}, 1, 1, 1},
                    LoadCase{"all stored", {{"WorkMode", 0}, {"LargeSpectrum", 0}, {"ColorMode", 2}}, 0, 0, 2},
                    LoadCase{"oscilloscope", {{"WorkMode", 2}, {"LargeSpectrum", 1}, {"ColorMode", 0}}, 2, 1, 0},
                    LoadCase{"work mode 7 keeps 1", {{"WorkMode", 7}}, 1, 1, 1},
                    LoadCase{"scheme 7 keeps 0", {{"ColorMode", 7}}, 1, 1, 0},
                    LoadCase{"wide 5 is 1", {{"LargeSpectrum", 5}}, 1, 1, 1},
                    LoadCase{"only colour missing", {{"WorkMode", 0}, {"LargeSpectrum", 0}}, 0, 0, 1}),
    [](const testing::TestParamInfo<LoadCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(SettingsRules, LoadReadsInOrderWithTheDefaultsAsFallbacks) {
    FakeStore::Reset({});
    auto state = std::make_unique<AppState>();
    LoadSettingsInto(*state, FakeStore::Read);
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"WorkMode", 1}, {"LargeSpectrum", 1}, {"ColorMode", 1}};
    EXPECT_EQ(FakeStore::Calls, expected);
}

TEST(SettingsRules, OutOfRangeKeepsWhatTheStateAlreadyHeld) {
    FakeStore::Reset({{"WorkMode", 9}, {"ColorMode", 3}});
    auto state = std::make_unique<AppState>();
    state->WorkMode = 2;
    state->RequestedMode = 0;
    state->ColorMode = 2;
    LoadSettingsInto(*state, FakeStore::Read);
    EXPECT_EQ(state->WorkMode.load(), 2);
    EXPECT_EQ(state->RequestedMode, 2);
    EXPECT_EQ(state->ColorMode, 2);
}

TEST(SettingsRules, SaveWritesTheThreeFieldsInOrderAndLoadsBack) {
    FakeStore::Reset({});
    auto saved = std::make_unique<AppState>();
    saved->WorkMode = 2;
    saved->LargeSpectrum = 0;
    saved->ColorMode = 1;
    SaveSettingsFrom(*saved, FakeStore::Write);
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"WorkMode", 2}, {"LargeSpectrum", 0}, {"ColorMode", 1}};
    EXPECT_EQ(FakeStore::Calls, expected);

    auto loaded = std::make_unique<AppState>();
    LoadSettingsInto(*loaded, FakeStore::Read);
    EXPECT_EQ(loaded->WorkMode.load(), 2);
    EXPECT_EQ(loaded->LargeSpectrum.load(), 0);
    EXPECT_EQ(loaded->ColorMode, 1);
}

TEST(SettingsRules, PlacementNeedsTheWholeRecordInTheNormalState) {
    struct Case {
        uint32_t queried, length, showState;
        bool usable;
    };
    const Case cases[] = {
        {44, 44, 1, true},  {44, 44, 2, false}, {44, 44, 3, false}, {44, 44, 0, false},
        {40, 44, 1, false}, {44, 0, 1, false},  {44, 40, 1, false}, {0, 44, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlacementUsable(c.queried, c.length, c.showState), c.usable)
            << c.queried << " bytes, length " << c.length << ", show state " << c.showState;
}

}  // namespace
