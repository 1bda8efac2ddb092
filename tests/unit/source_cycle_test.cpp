/*
 * Checks how a remembered sound source is found in the current list and which source the key
 * selects next. FindStoredSource gives an index or -1, and NextSource gives the entry to switch
 * to, falling back to the default when the current source is no longer listed. The tests cover
 * single lookups, one full round through the list, steps from unusual places and devices that
 * cannot be told apart. The listed sources run from the default through the devices to the
 * playback, which may be absent.
 */
#include "capture/core/SourceCycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SourceChoice Default() { return {SourceKind::DefaultInput, "", ""}; }
SourceChoice Playback() { return {SourceKind::Playback, "", ""}; }
SourceChoice Device(std::string id, std::string name) { return {SourceKind::RecordingDevice, std::move(id), std::move(name)}; }

// The kind is printed as its number. The last test also compares these strings, so they carry each
// field that Same looks at.
std::string Describe(const SourceChoice& c) {
    return std::to_string(static_cast<int>(c.Kind)) + " [" + c.EndpointId + "] " + c.Name;
}

bool Same(const SourceChoice& a, const SourceChoice& b) {
    return a.Kind == b.Kind && a.EndpointId == b.EndpointId && a.Name == b.Name;
}

// Two wave-in names are cut at 31 characters and so read alike; their full
// names and identifiers differ.
const std::vector<SourceChoice> Listed = {
    Default(),
    Device("{0.0.1.00000000}.{aaa}", "Microphone (USB Audio Interface Line 1)"),
    Device("{0.0.1.00000000}.{bbb}", "Microphone (USB Audio Interface Line 2)"),
    Device("{0.0.1.00000000}.{ccc}", "Monitor of Tones"),
    Playback(),
};

TEST(SourceCycle, StoredChoicesAreFoundByIdThenByFullName) {
    // expected is an index into listed, or -1 when nothing there matches.
    struct Case {
        const char* what;
        std::vector<SourceChoice> listed;
        SourceChoice stored;
        int32_t expected;
    };
    // Default and playback are matched by kind alone. A device is looked up by identifier first,
    // so {bbb} gives 2 even when the stored name belongs to entry 1; only when that fails does the
    // exact full name decide, as for "{old}" with "Monitor of Tones", which gives 3. Empty
    // identifiers and names match nothing, or two nameless devices would pass for the same one.
    const Case cases[] = {
        {"the default", Listed, Default(), 0},
        {"the default whatever else it carries", Listed, {SourceKind::DefaultInput, "{x}", "Monitor of Tones"}, 0},
        {"the playback", Listed, Playback(), 4},
        {"the playback where it cannot be captured", {Default(), Device("{a}", "Mic")}, Playback(), -1},
        {"a device by its identifier", Listed, Device("{0.0.1.00000000}.{bbb}", "Microphone (USB Audio Interface Line 2)"), 2},
        {"the identifier wins over a name now another device's", Listed,
         Device("{0.0.1.00000000}.{bbb}", "Microphone (USB Audio Interface Line 1)"), 2},
        {"a renumbered device by its full name", Listed, Device("{old}", "Monitor of Tones"), 3},
        {"a device stored without identifier by name", Listed, Device("", "Microphone (USB Audio Interface Line 1)"), 1},
        {"the cut wave-in name is not the full name", Listed, Device("", "Microphone (USB Audio Interface"), -1},
        {"names are compared exactly", Listed, Device("", "monitor of tones"), -1},
        {"a device that is gone", Listed, Device("{gone}", "Headset"), -1},
        {"an empty stored device matches no nameless device", {Default(), Device("", "")}, Device("", ""), -1},
        {"a device is never the default or the playback", {Default(), Playback()}, Device("", "Monitor of Tones"), -1},
        {"of two devices of one name, the first", {Default(), Device("{a}", "Mic"), Device("{b}", "Mic")}, Device("", "Mic"), 1},
        {"nothing listed", {}, Default(), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FindStoredSource(c.listed, c.stored), c.expected) << c.what;
}

TEST(SourceCycle, TheKeyGoesFromDefaultThroughEachDeviceAndPlaybackBackToDefault) {
    SourceChoice current = Default();
    std::vector<SourceChoice> visited;
    // Five steps for five entries: the last one has to arrive back at the default.
    for (int step = 0; step < 5; ++step) {
        // Each result becomes the next starting point, so a wrong step would shift the steps after
        // it.
        current = NextSource(Listed, current);
        visited.push_back(current);
    }
    const std::vector<SourceChoice> expected = {Listed[1], Listed[2], Listed[3], Listed[4], Listed[0]};
    // Stops here on a wrong size, before the loop indexes both vectors.
    ASSERT_EQ(visited.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(Same(visited[i], expected[i])) << i << ": " << Describe(visited[i]);
}

TEST(SourceCycle, NextSourceFromEveryKindOfPlace) {
    const std::vector<SourceChoice> noPlayback = {Default(), Device("{a}", "Mic"), Device("{b}", "Line in")};
    struct Case {
        const char* what;
        std::vector<SourceChoice> listed;
        SourceChoice current;
        SourceChoice expected;
    };
    // A source that is not found steps to the default, and so does the end of the list. "{old}" is
    // found by name at index 3, so the next one is the playback at 4. The entry comes back as
    // listed, with its present identifier, which renews an outdated stored one. An empty list
    // still yields a default.
    const Case cases[] = {
        {"the last device goes to the playback", Listed, Listed[3], Playback()},
        {"without playback the last device goes to the default", noPlayback, noPlayback[2], Default()},
        {"the default goes to the first device", noPlayback, Default(), noPlayback[1]},
        {"only the default: it stays", {Default()}, Default(), Default()},
        {"no devices: default to playback", {Default(), Playback()}, Default(), Playback()},
        {"a device that is gone steps to the default", Listed, Device("{gone}", "Headset"), Default()},
        {"a playback that cannot be captured steps to the default", noPlayback, Playback(), Default()},
        {"the listed entry is returned, with the identifier of now", Listed, Device("{old}", "Monitor of Tones"), Playback()},
        {"a device found by name hands on the next with its identifier", Listed,
         Device("", "Microphone (USB Audio Interface Line 1)"), Listed[2]},
        {"nothing listed gives the default", {}, Device("{a}", "Mic"), Default()},
    };
    for (const Case& c : cases) {
        const SourceChoice next = NextSource(c.listed, c.current);
        EXPECT_TRUE(Same(next, c.expected)) << c.what << ": got " << Describe(next);
    }
}

// Devices that give no identifier and share a name can only be told apart by
// their place, which is not kept; the cycle still moves on past them rather
// than going back and forth between the two.
TEST(SourceCycle, DevicesSharingANameWithoutIdentifiersDoNotTrapTheCycle) {
    // Entries 1 and 2 are equal in each field. Simply taking the following entry would give entry
    // 2, which the next lookup finds at index 1 again, so the cycle would stay on "Mic" for good.
    const std::vector<SourceChoice> listed = {Default(), Device("", "Mic"), Device("", "Mic"), Device("", "Line in"), Playback()};
    SourceChoice current = Default();
    std::vector<std::string> names;
    for (int step = 0; step < 4; ++step) {
        current = NextSource(listed, current);
        names.push_back(Describe(current));
    }
    // "Mic" appears once: from entry 1 the step passes over its twin at 2 and lands on "Line in"
    // at 3, so four steps complete the round.
    const std::vector<std::string> expected = {Describe(listed[1]), Describe(listed[3]), Describe(listed[4]), Describe(listed[0])};
    EXPECT_EQ(names, expected);
}

}  // namespace
